/*
 * Forwards each Canvas call to the matching fixed-function OpenGL call, so a frame drawn through
 * the canvas replays directly into the current GL context.
 */
#include "app/gl_canvas.h"

#include <GL/gl.h>

namespace quillfen {

void GlCanvas::setColor(const Rgb& color) {
    glColor3d(color.r, color.g, color.b);
}

void GlCanvas::setLineWidth(double width) {
    glLineWidth(static_cast<GLfloat>(width));
}

void GlCanvas::begin(Primitive primitive) {
    switch (primitive) {
        case Primitive::Lines:
            glBegin(GL_LINES);
            break;
        case Primitive::LineStrip:
            glBegin(GL_LINE_STRIP);
            break;
        case Primitive::Points:
            glBegin(GL_POINTS);
            break;
    }
}

void GlCanvas::vertex(double x, double y) {
    glVertex2d(x, y);
}

void GlCanvas::end() {
    glEnd();
}

// Translation is applied before scaling on the current matrix, so each vertex is scaled by s first
// and then moved by (tx, ty).
void GlCanvas::pushTransform(double tx, double ty, double s) {
    glPushMatrix();
    glTranslated(tx, ty, 0.0);
    glScaled(s, s, s);
}

void GlCanvas::popTransform() {
    glPopMatrix();
}

}  // namespace quillfen
