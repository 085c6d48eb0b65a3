#pragma once
// The renderer's OpenGL: 3.3 core through epoxy on the desktop, WebGL 2 (OpenGL ES 3.0) in the
// browser. The shaders are written once; ROADHOLD_GLSL opens each with the dialect's version line.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define ROADHOLD_GLSL "#version 300 es\nprecision highp float;\nprecision highp int;\n"
// OpenGL ES names the double-precision call differently.
inline void glClearDepth(double depth) {
    glClearDepthf(static_cast<float>(depth));
}
#else
#include <epoxy/gl.h>
#define ROADHOLD_GLSL "#version 330 core\n"
#endif
