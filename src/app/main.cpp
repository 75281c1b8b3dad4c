// Quillfen's viewer: one window, one cubic, the search redrawn on every frame.
// Everything after start-up runs inside GLUT callbacks on GLUT's single thread.
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/gl_canvas.h"
#include "app/viewer_options.h"
#include "cmdline/exit_status.h"
#include "curve/bernstein.h"
#include "draw/frame.h"
#include "interact/input.h"
#include "interact/scene.h"
#include "interact/view.h"
#include "search/search.h"

namespace quillfen {
namespace {

// The curve basis, built once at start-up.
BernsteinTable gTable;
// The scene the user edits: five points, the drag, the view flags, the window size.
Scene gScene;
// The search's pool, queue and results, reused by every frame.
SearchState gSearch;
// Replays each frame into the window.
GlCanvas gCanvas;

constexpr float GL_POINT_DIAMETER = static_cast<float>(POINT_SIZE);

// The window's place and size are set before glutInit (see main); -geometry, which
// GLUT reads there, replaces them.
void initWindow(const ViewerOptions& options) {
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA);
    glutCreateWindow("Quillfen");
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glPointSize(GL_POINT_DIAMETER);
    buildBernsteinTable(gTable, buildBinomials());
    gScene = sceneFromOptions(options.scene);
}

void display() {
    glClear(GL_COLOR_BUFFER_BIT);
    drawFrame(gCanvas, cubicOf(gScene), queryPoint(gScene), {gScene.bound, gScene.hideOutlines},
              gTable, gSearch);
    glutSwapBuffers();
}

// A 0- or 1-pixel side has no valid projection: the size is kept and the identity stays.
void reshape(int width, int height) {
    gScene.windowWidth = width;
    gScene.windowHeight = height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const OrthoBounds ortho = orthoForWindow(width, height);
    if (ortho.valid) glOrtho(ortho.left, ortho.right, ortho.bottom, ortho.top, 0.0, 1.0);
    glViewport(0, 0, width, height);
}

void keyboard(unsigned char key, int, int) {
    if (handleKey(gScene, key) == KeyAction::Quit) std::exit(STATUS_OK);
    glutPostRedisplay();
}

MouseButton toMouseButton(int button) {
    if (button == GLUT_LEFT_BUTTON) return MouseButton::Left;
    if (button == GLUT_RIGHT_BUTTON) return MouseButton::Right;
    return MouseButton::Other;  // the middle button and wheel steps: ignored
}

void mouse(int button, int state, int x, int y) {
    const ButtonState pressed = state == GLUT_DOWN ? ButtonState::Down : ButtonState::Up;
    if (handleMouse(gScene, toMouseButton(button), pressed, x, y)) glutPostRedisplay();
}

void motion(int x, int y) {
    handleMotion(gScene, x, y);
    glutPostRedisplay();
}

}  // namespace
}  // namespace quillfen

using namespace quillfen;

namespace {

// Prints `text` on standard output and returns the exit status: a failed write is an
// output failure, said in one line.
int printText(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return STATUS_OK;
    std::fputs("quillfen: writing standard output failed\n", stderr);
    return STATUS_IO_ERROR;
}

// Opens the display GLUT is about to open, so that a display that cannot be opened is
// said in our words (GLUT's own failure is a message of its own and status 1). Null
// after the message. The caller closes it once glutInit has opened its own: an X server
// that resets when its last client leaves (Xvfb does) would refuse GLUT meanwhile.
Display* openDisplay(const ViewerOptions& options) {
    const char* name = options.displayGiven ? options.display.c_str() : std::getenv("DISPLAY");
    if (Display* display = XOpenDisplay(options.displayGiven ? name : nullptr)) return display;
    if (name == nullptr)
        std::fputs("quillfen: cannot open a display: DISPLAY is not set (or give -display)\n",
                   stderr);
    else
        std::fprintf(stderr, "quillfen: cannot open display %s\n", echoArgument(name).c_str());
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // The options are read before GLUT opens the display, so --help, --version and a
    // usage error need no X server and open no window.
    const ParsedViewerOptions parsed = parseViewerOptions({argv, argv + argc});
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quillfen: %s\n", parsed.error.c_str());
        return STATUS_USAGE;
    }
    const ViewerOptions& options = parsed.options;
    if (options.help) return printText(viewerHelpText());
    if (options.version) return printText("quillfen " QUILLFEN_VERSION "\n");
    Display* const checked = openDisplay(options);
    if (checked == nullptr) return STATUS_IO_ERROR;

    // Set before glutInit so that -geometry, which glutInit reads, overrides them.
    glutInitWindowPosition(DEFAULT_WINDOW_X, DEFAULT_WINDOW_Y);
    glutInitWindowSize(DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT);
    std::vector<char*> glutArgv;
    for (const std::string& arg : options.glutArgs)
        glutArgv.push_back(const_cast<char*>(arg.c_str()));
    glutArgv.push_back(nullptr);
    int glutArgc = static_cast<int>(options.glutArgs.size());
    glutInit(&glutArgc, glutArgv.data());
    XCloseDisplay(checked);
    initWindow(options);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutMainLoop();
    return STATUS_OK;
}
