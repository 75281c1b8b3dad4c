/*
 * Sends pointer and key events through the XTEST extension on the given connection, and follows
 * each call with XSync so the server has taken the event before the call returns.
 * releaseAllButtons reads the held buttons from the pointer state and releases each one.
 */
#include "harness/x_input.h"

#include <X11/extensions/XTest.h>

namespace quillfen {

namespace {
// Waits for the server to process everything sent so far.
void sync(Display* display) {
    // False keeps events already queued on the connection instead of discarding them.
    XSync(display, False);
}
}  // namespace

void movePointer(Display* display, int screenX, int screenY) {
    XTestFakeMotionEvent(display, DefaultScreen(display), screenX, screenY, CurrentTime);
    sync(display);
}

void pressButton(Display* display, unsigned int button) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    sync(display);
}

void releaseButton(Display* display, unsigned int button) {
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    sync(display);
}

void releaseAllButtons(Display* display) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    // Index i holds the mask of button i + 1; for example, Button3Mask at index 2 leads to
    // releasing button 3.
    const unsigned int buttonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask,
                                        Button5Mask};
    for (unsigned int i = 0; i < 5; ++i)
        if ((mask & buttonMasks[i]) != 0) releaseButton(display, i + 1);
}

void tapKey(Display* display, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    // Press and release go out back to back and are synced once, after both.
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    sync(display);
}

}  // namespace quillfen
