#include "platform/render/internal/gl_objects.h"

#include <array>

#include "platform/core/log.h"

namespace engine {
namespace {

GLuint Compile(GLenum type, const std::string& text) {
    GLuint s = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// Why a shader did not compile, or "" when it did.
std::string CompileLog(GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return "";
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

}  // namespace

GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string& error) {
    // Each status asked for waits for the driver (in a browser, a round trip to the GPU process),
    // so only the link's is asked for; a failed link then tells which part was at fault.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string vertexLog = CompileLog(vs), fragmentLog = CompileLog(fs);
        if (!vertexLog.empty() || !fragmentLog.empty()) {
            error = "shader does not compile: " + (vertexLog.empty() ? fragmentLog : vertexLog);
        } else {
            std::array<char, 1024> log{};
            glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
            error = std::string("shaders do not link: ") + log.data();
        }
        glDeleteProgram(p);
        p = 0;
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    return p;
}

OffscreenPicture::~OffscreenPicture() {
    glDeleteFramebuffers(1, &frame);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
}

void OffscreenPicture::Ensure(ScreenSize pixels) {
    if (frame && pixels.width == size.width && pixels.height == size.height) {
        // Checked a frame after it was made: asked at once, the check would wait for the driver to
        // finish all the work before it (in a browser, the shaders still compiling).
        if (!checked) {
            checked = true;
            glBindFramebuffer(GL_FRAMEBUFFER, frame);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("Renderer: an off-screen picture cannot be made");
        }
        return;
    }
    checked = false;
    if (!frame) {
        glGenFramebuffers(1, &frame);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    size = pixels;
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, pixels.width, pixels.height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels.width, pixels.height);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

}  // namespace engine
