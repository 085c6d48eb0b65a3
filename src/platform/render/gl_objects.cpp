#include "platform/render/internal/gl_objects.h"

#include <array>
#include <vector>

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

// A program linked, with its shaders kept until its status has been asked for.
struct Linked {
    GLuint program = 0, vertex = 0, fragment = 0;
};

// Why the program did not link, or "" when it did. Each status asked for waits for the driver (in
// a browser, a round trip to the GPU process), so only the link's is asked for; a failed link
// then tells which part was at fault.
std::string LinkError(const Linked& l) {
    GLint ok = 0;
    glGetProgramiv(l.program, GL_LINK_STATUS, &ok);
    if (ok) return "";
    const std::string vertexLog = CompileLog(l.vertex), fragmentLog = CompileLog(l.fragment);
    if (!vertexLog.empty() || !fragmentLog.empty())
        return "shader does not compile: " + (vertexLog.empty() ? fragmentLog : vertexLog);
    std::array<char, 1024> log{};
    glGetProgramInfoLog(l.program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return std::string("shaders do not link: ") + log.data();
}

// The browser's programs not asked about yet (CheckLinkedPrograms).
std::vector<Linked>& Unchecked() {
    static std::vector<Linked> unchecked;
    return unchecked;
}

}  // namespace

GLuint LinkProgram(const std::string& vertex, const std::string& fragment, std::string& error) {
    Linked l;
    l.vertex = Compile(GL_VERTEX_SHADER, vertex);
    l.fragment = Compile(GL_FRAGMENT_SHADER, fragment);
    l.program = glCreateProgram();
    glAttachShader(l.program, l.vertex);
    glAttachShader(l.program, l.fragment);
    glLinkProgram(l.program);
#ifdef __EMSCRIPTEN__
    // Asked at once, the status would hold the start until the GPU process has compiled it; the
    // driver compiles while the first frames are made, and is asked afterwards.
    (void)error;
    Unchecked().push_back(l);
    return l.program;
#else
    error = LinkError(l);
    glDeleteShader(l.vertex);
    glDeleteShader(l.fragment);
    if (error.empty()) return l.program;
    glDeleteProgram(l.program);
    return 0;
#endif
}

void CheckLinkedPrograms() {
    for (const Linked& l : Unchecked()) {
        const std::string error = LinkError(l);
        if (!error.empty()) Log::Error("Renderer: " + error);
        glDeleteShader(l.vertex);
        glDeleteShader(l.fragment);
    }
    Unchecked().clear();
}

OffscreenPicture::~OffscreenPicture() {
    glDeleteFramebuffers(1, &frame);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
}

void OffscreenPicture::Ensure(ScreenSize pixels) {
    if (frame && pixels.width == size.width && pixels.height == size.height) {
        // Checked some frames after it was made: asked sooner, the check would wait for the driver
        // to finish all the work before it (in a browser, the start's shaders still compiling).
        if (uncheckedFrames > 0 && --uncheckedFrames == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, frame);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("Renderer: an off-screen picture cannot be made");
            // The driver has been waited for now, so the programs' answers cost nothing more.
            CheckLinkedPrograms();
        }
        return;
    }
    uncheckedFrames = kFramesBeforeCheck;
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
