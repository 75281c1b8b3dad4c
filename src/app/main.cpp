// Quillfen's viewer: one window, one cubic, the search redrawn on every frame.
// Everything after start-up runs inside GLUT callbacks on GLUT's single thread.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/gl_canvas.h"
#include "app/viewer_options.h"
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

constexpr int WINDOW_X = 300;
constexpr int WINDOW_Y = 100;
constexpr float GL_POINT_DIAMETER = static_cast<float>(POINT_SIZE);

// The window's place and size are set before glutInit (see main); GLUT's -geometry
// replaces them there.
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
    resetScene(gScene);
    applyViewerOptions(gScene, options);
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
    if (handleKey(gScene, key) == KeyAction::Quit) std::exit(0);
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

// Prints `text` on standard output and returns the exit status: a failed write fails.
int printText(const std::string& text) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The options are read before GLUT opens the display, so --help, --version and a
    // usage error need no X server and open no window.
    const ParsedViewerOptions parsed = parseViewerOptions({argv, argv + argc});
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quillfen: %s\n", parsed.error.c_str());
        return 2;
    }
    const ViewerOptions& options = parsed.options;
    if (options.help) return printText(viewerHelpText());
    if (options.version) return printText("quillfen " QUILLFEN_VERSION "\n");

    // Set before glutInit so that GLUT's -geometry, which glutInit reads, overrides them.
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    glutInitWindowSize(DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT);
    std::vector<char*> glutArgv;
    for (const std::string& arg : options.glutArgs)
        glutArgv.push_back(const_cast<char*>(arg.c_str()));
    glutArgv.push_back(nullptr);
    int glutArgc = static_cast<int>(options.glutArgs.size());
    glutInit(&glutArgc, glutArgv.data());
    initWindow(options);
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutMainLoop();
    return 0;
}
