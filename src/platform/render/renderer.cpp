#include "platform/render/renderer.h"

#include "platform/render/gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <sstream>

#include "platform/anim/animation_system.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/light.h"
#include "platform/render/meshes.h"
#include "platform/render/model_pictures.h"
#include "platform/render/png_writer.h"
#include "platform/render/scene_draw.h"
#include "platform/render/text_cache.h"
#include "platform/sdk/mediation_sdk.h"

namespace engine {
namespace {

// Shapes are drawn instanced: each instance brings its own model and normal matrices, colour and
// light switch, so a crowd costs a handful of draws. The light is worked out per corner, not per
// pixel: the figures are smooth rounded shapes, and in software rendering the pixels are the cost.
// The light itself is shared with the small round parts, which work it out per pixel.
constexpr const char* kLight = R"(
uniform vec3 uKeyDir;
uniform vec3 uKey;
uniform vec3 uSkyFill;
uniform vec3 uGroundFill;
uniform vec3 uRim;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec3 uFogRange;
uniform int uLights;
uniform vec4 uLightPos[8];
uniform vec3 uLightColor[8];
// `n` the unit normal, `v` the unit way to the eye, `facing` their dot, `w` the world point.
vec3 Lit(vec3 c, vec3 n, float facing, vec3 w) {
    vec3 light = mix(uGroundFill, uSkyFill, n.y * 0.5 + 0.5) + uKey * max(dot(n, -uKeyDir), 0.0);
    for (int i = 0; i < uLights; ++i) {
        vec3 d = uLightPos[i].xyz - w;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
        light += uLightColor[i] * fall * fall * (0.35 + 0.65 * max(dot(n, d / max(dist, 1e-4)), 0.0));
    }
    // A thin light rim where the form turns away, kept off faces that look up (the road).
    float edge = 1.0 - max(facing, 0.0);
    return c * light + uRim * (edge * edge * edge * (1.0 - max(n.y, 0.0)));
}
// Far things fade into the sky, so the end of the road reads as distance.
float Fog(float eyeDistance) {
    return clamp((eyeDistance - uFogRange.x) / uFogRange.y, 0.0, uFogRange.z);
}
)";

// What every instanced shape brings (see Instance), for both shape programs.
constexpr const char* kInstance = R"(
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iUnlit;
uniform mat4 uViewProj;
)";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform int uTwoSided;
out vec4 vColor;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vec3 c = iColor.rgb;
    vec3 toEye = uEye - w.xyz;
    float eyeDistance = length(toEye);
    if (iUnlit < 0.5) {
        // Parts are turned and stretched, never sheared: the normal matrix is the model's own
        // axes divided by their squared lengths.
        mat3 m = mat3(iModel);
        vec3 inverseSquares = 1.0 / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
        vec3 n = normalize(m * (aNormal * inverseSquares));
        vec3 v = toEye / max(eyeDistance, 1e-4);
        float facing = dot(n, v);
        if (uTwoSided == 1 && facing < 0.0) { n = -n; facing = -facing; }
        c = Lit(c, n, facing, w.xyz);
    }
    vColor = vec4(mix(c, uFog, Fog(eyeDistance)), iColor.a);
    gl_Position = uViewProj * w;
}
)";

// Round parts a few pixels across are drawn as a flat card facing the eye, cut to the outline of
// the ball and lit per pixel from the ball's normal there: two triangles instead of dozens, which
// is what the software rasteriser pays for, and rounder than the small meshes were.
constexpr const char* kBallVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec3 uUp;
out vec2 vDisc;
out vec3 vAcross;
out vec3 vUpward;
out vec3 vToEye;
out vec3 vWorld;
out vec4 vColor;
out float vUnlit;
out float vFog;
void main() {
    vec3 centre = iModel[3].xyz;
    vec3 toEye = uEye - centre;
    float eyeDistance = max(length(toEye), 1e-4);
    vec3 v = toEye / eyeDistance;
    vec3 r = normalize(cross(uUp, v));
    vec3 u = cross(v, r);
    // The ball's outline seen along v: the ellipse its three radii make on the card's plane.
    mat3 radii = mat3(iModel) * 0.5;
    vec3 pr = vec3(dot(radii[0], r), dot(radii[1], r), dot(radii[2], r));
    vec3 pu = vec3(dot(radii[0], u), dot(radii[1], u), dot(radii[2], u));
    float a = dot(pr, pr), b = dot(pr, pu), d = dot(pu, pu);
    float h = 0.5 * (a - d);
    float s = sqrt(h * h + b * b);
    float turn = s > 1e-12 ? 0.5 * atan(2.0 * b, a - d) : 0.0;
    vec2 e = vec2(cos(turn), sin(turn));
    vec3 across = r * e.x + u * e.y;
    vec3 upward = u * e.x - r * e.y;
    float big = sqrt(max(0.5 * (a + d) + s, 0.0)), small = sqrt(max(0.5 * (a + d) - s, 0.0));
    // The card stands halfway out of the ball towards the eye, so a cap on a limb shows its
    // outer half and a ball on a larger one stays in front of it.
    vec3 pv = vec3(dot(radii[0], v), dot(radii[1], v), dot(radii[2], v));
    vec3 w = centre + across * (aCorner.x * big) + upward * (aCorner.y * small) + v * (0.5 * length(pv));
    vDisc = aCorner;
    vAcross = across;
    vUpward = upward;
    vToEye = v;
    vWorld = w;
    vColor = iColor;
    vUnlit = iUnlit;
    vFog = Fog(eyeDistance);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

constexpr const char* kBallFragment = R"(
in vec2 vDisc;
in vec3 vAcross;
in vec3 vUpward;
in vec3 vToEye;
in vec3 vWorld;
in vec4 vColor;
in float vUnlit;
in float vFog;
out vec4 frag;
void main() {
    float r2 = dot(vDisc, vDisc);
    if (r2 > 1.0) discard;
    float facing = sqrt(1.0 - r2);
    vec3 n = normalize(vAcross * vDisc.x + vUpward * vDisc.y + vToEye * facing);
    // The rim reaches further in than a ball's true edge, as it did on the small meshes, whose
    // outer ring of corners spread it over the whole part; at night that keeps a limb readable.
    vec3 c = mix(Lit(vColor.rgb, n, facing * facing, vWorld), vColor.rgb, vUnlit);
    frag = vec4(mix(c, uFog, vFog), vColor.a);
}
)";

constexpr const char* kMeshFragment = R"(
in vec4 vColor;
out vec4 frag;
void main() { frag = vColor; }
)";

constexpr const char* kParticleVertex = ROADHOLD_GLSL R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

constexpr const char* kParticleFragment = ROADHOLD_GLSL R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 frag;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    frag = vec4(vColor.rgb, vColor.a * smoothstep(1.0, 0.35, r));
}
)";

// Each canvas item carries its own look in its corners, so a run of items of one kind is one draw.
constexpr const char* kUiVertex = ROADHOLD_GLSL R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aOutline;
layout(location = 6) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
flat out vec2 vSize;
flat out vec4 vColor;
flat out vec4 vOutline;
flat out vec4 vShape;
void main() {
    vLocal = aLocal;
    vUv = aUv;
    vSize = aSize;
    vColor = aColor;
    vOutline = aOutline;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One small program per kind of canvas item rather than one with branches: the software
// rasteriser runs every branch of a shader for every pixel, so the general one cost the price of
// all its shapes at once.
enum class UiKind { Text, Picture, Rect, Round, Circle, RectFill, RoundFill, CircleFill };
constexpr size_t kUiKinds = 8;
constexpr std::array<const char*, kUiKinds> kUiDefines = {"#define TEXT 1\n",
                                                          "#define PICTURE 1\n",
                                                          "#define SHAPE 1\n",
                                                          "#define SHAPE 2\n",
                                                          "#define SHAPE 3\n",
                                                          "#define SHAPE 1\n#define FILL 1\n",
                                                          "#define SHAPE 2\n#define FILL 1\n",
                                                          "#define SHAPE 3\n#define FILL 1\n"};

constexpr const char* kUiFragment = R"(
in vec2 vLocal;
in vec2 vUv;
flat in vec2 vSize;
flat in vec4 vColor;
flat in vec4 vOutline;
flat in vec4 vShape;  // corner radius, rim width, fill, fill method; for text, its texels
uniform float uPixel;
uniform sampler2D uTex;
out vec4 frag;
void main() {
#if defined(TEXT)
    // Held inside the line's own texels on its page, as if it had the texture to itself.
    frag = vec4(vColor.rgb, vColor.a * texture(uTex, clamp(vUv, vShape.xy, vShape.zw)).a);
#elif defined(PICTURE)
    frag = vColor * texture(uTex, vUv);
#else
    vec2 size = vSize;
    vec2 halfSize = size * 0.5;
    vec2 q = vLocal - halfSize;
#if SHAPE == 1
    vec2 b = abs(q) - halfSize;
    float d = max(b.x, b.y);
#elif SHAPE == 2
    float r = min(vShape.x, min(halfSize.x, halfSize.y));
    vec2 b = abs(q) - (halfSize - r);
    float d = length(max(b, 0.0)) + min(max(b.x, b.y), 0.0) - r;
#else
    float d = (length(q / halfSize) - 1.0) * min(halfSize.x, halfSize.y);
#endif
#if defined(FILL)
    float f;
    if (vShape.w < 0.5) f = vLocal.x / size.x;
    else if (vShape.w < 1.5) f = vLocal.y / size.y;
    else {
        float a = atan(q.x, q.y);
        if (a < 0.0) a += 6.2831853;
        f = a / 6.2831853;
    }
    if (f > vShape.z) discard;
#endif
    float cover = clamp(0.5 - d / uPixel, 0.0, 1.0);
    // Without a rim the outline colour is the fill's, so no branch is needed.
    vec4 c = mix(vOutline, vColor, clamp(0.5 - (d + vShape.y) / uPixel, 0.0, 1.0));
    frag = vec4(c.rgb, c.a * cover);
#endif
}
)";

GLuint Compile(GLenum type, const std::string& text, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader does not compile: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Program(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shaders do not link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Mesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    GLsizei count = 0;  // indices
};

struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    float unlit;
};

// Shapes smaller than these on screen take the coarse and the tiny mesh. [Units: device pixels, radius]
constexpr float kCoarseBelowPixels = 45.0f;
constexpr float kTinyBelowPixels = 13.0f;
constexpr float kMicroBelowPixels = 4.0f;
// Details smaller than this (a far zombie's eyes, its buttons) are left out: each would still
// cost a whole mesh's corners for less than a pixel.
constexpr float kDropBelowPixels = 1.0f;
constexpr size_t kDropped = ~size_t{0};
// Balls drawn at this detail or finer on screen become flat cards lit per pixel (see kBallVertex).
constexpr size_t kBallDetail = 2;
constexpr size_t kMaxLights = 8;     // as many as the shape shader takes
constexpr float kSceneScale = 0.7f;  // of the picture's size, for the 3D view

constexpr std::array<Primitive, 5> kDrawn = {Primitive::Box, Primitive::Sphere, Primitive::Cylinder, Primitive::Cone,
                                             Primitive::Quad};

size_t MeshIndex(Primitive p) {
    switch (p) {
        case Primitive::Box:
            return 0;
        case Primitive::Sphere:
            return 1;
        case Primitive::Cylinder:
        case Primitive::Capsule:
            return 2;
        case Primitive::Cone:
            return 3;
        case Primitive::Quad:
            return 4;
    }
    return 0;
}

struct UiVertex {
    glm::vec2 position;  // [Units: screen pixels]
    glm::vec2 local;     // from the item's corner
    glm::vec2 size;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec4 outline;
    glm::vec4 shape;  // corner radius, rim width, fill, fill method; for text, its texels on the page
};

struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 corner;
    glm::vec4 color;
};

// Splits a text item into its lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    if (out.empty()) out.push_back({});
    return out;
}

int Column(TextAlignment a) {
    switch (a) {
        case TextAlignment::TopLeft:
        case TextAlignment::Left:
        case TextAlignment::BottomLeft:
            return 0;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight:
            return 2;
        default:
            return 1;
    }
}

int Row(TextAlignment a) {
    switch (a) {
        case TextAlignment::TopLeft:
        case TextAlignment::Top:
        case TextAlignment::TopRight:
            return 0;
        case TextAlignment::BottomLeft:
        case TextAlignment::Bottom:
        case TextAlignment::BottomRight:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

struct Renderer::Impl {
    GLuint meshProgram = 0, ballProgram = 0, particleProgram = 0;
    Mesh ballCard;  // the four corners of a ball's card, in a vertex array of its own
    std::vector<Instance> balls;
    struct UiProgram {
        GLuint id = 0;
        GLint screen = -1, pixel = -1, tex = -1;
    };
    std::array<UiProgram, kUiKinds> ui{};
    // The canvas's corners for this pass, and the runs of one program and one texture in them.
    struct UiBatch {
        UiKind kind;
        GLuint texture;
        size_t first, count;
    };
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;
    glm::vec2 uiScreen{1.0f};
    std::vector<ParticleItem> shadows;                        // flat on the ground, drawn as soft particles
    std::vector<std::pair<glm::vec3, glm::vec3>> shadowAxes;  // each shadow's two radii, world
    std::vector<LightItem> lights;
    std::array<Mesh, kDrawn.size() * kMeshDetails> meshes{};  // by shape, then by detail
    GLuint instanceVbo = 0;
    std::vector<Instance> instances;
    // By mesh, then mirrored or not: a mirrored shape winds the other way round.
    std::array<std::vector<Instance>, kDrawn.size() * kMeshDetails * 2> buckets;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint fbo = 0, colorBuffer = 0, depthBuffer = 0;
    ScreenSize target{0, 0};
    TextCache text;
    struct PictureTexture {
        GLuint texture = 0;
        int width = 0, height = 0;
        uint64_t serial = 0;
    };
    std::map<std::string, PictureTexture, std::less<>> pictures;
    std::vector<DrawItem> shapes;
    std::vector<ParticleItem> particles;
    std::vector<ParticleVertex> particleVertices;
    std::vector<CanvasItem> canvas;
    size_t drawCalls = 0, triangles = 0;  // this frame

    ~Impl() {
        for (Mesh& m : meshes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
            glDeleteVertexArrays(1, &m.vao);
        }
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &particleVbo);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &uiVbo);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteFramebuffers(1, &fbo);
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        glDeleteRenderbuffers(1, &colorBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
        glDeleteBuffers(1, &ballCard.vbo);
        glDeleteVertexArrays(1, &ballCard.vao);
        glDeleteProgram(meshProgram);
        glDeleteProgram(ballProgram);
        glDeleteProgram(particleProgram);
        for (const UiProgram& p : ui) glDeleteProgram(p.id);
        for (auto& [name, p] : pictures) glDeleteTextures(1, &p.texture);
    }

    GLint U(GLuint program, const char* name) const { return glGetUniformLocation(program, name); }

    // Shared corners are stored once, so the vertex stage runs once per corner, not per triangle.
    static void Upload(Mesh& m, const std::vector<MeshVertex>& triangles) {
        std::vector<MeshVertex> vertices;
        std::vector<GLushort> indices;
        std::map<std::array<float, 6>, GLushort> seen;
        for (const MeshVertex& v : triangles) {
            const std::array<float, 6> key{v.position.x, v.position.y, v.position.z,
                                           v.normal.x,   v.normal.y,   v.normal.z};
            auto [it, added] = seen.emplace(key, static_cast<GLushort>(vertices.size()));
            if (added) vertices.push_back(v);
            indices.push_back(it->second);
        }
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        m.count = static_cast<GLsizei>(indices.size());
    }

    // Points a mesh's instance attributes at `first` in the instance buffer (no base instance
    // before OpenGL 4.2).
    void PointInstances(const Mesh& m, size_t first) const {
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = first * sizeof(Instance);
        auto attribute = [&](GLuint location, GLint size, size_t offset) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + offset));
            glVertexAttribDivisor(location, 1);
        };
        for (GLuint c = 0; c < 4; ++c) attribute(2 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
        attribute(6, 4, offsetof(Instance, color));
        attribute(7, 1, offsetof(Instance, unlit));
    }

    void BuildMeshes() {
        for (size_t i = 0; i < kDrawn.size(); ++i)
            for (int d = 0; d < kMeshDetails; ++d)
                Upload(meshes[i * kMeshDetails + static_cast<size_t>(d)],
                       BuildPrimitiveMesh(kDrawn[i], static_cast<MeshDetail>(d)));
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &particleVao);
        glGenBuffers(1, &particleVbo);
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, corner)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, color)));

        const float card[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &ballCard.vao);
        glGenBuffers(1, &ballCard.vbo);
        glBindVertexArray(ballCard.vao);
        glBindBuffer(GL_ARRAY_BUFFER, ballCard.vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(card), card, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        const std::array<std::pair<GLint, size_t>, 7> fields = {
            std::pair<GLint, size_t>{2, offsetof(UiVertex, position)},
            {2, offsetof(UiVertex, local)},
            {2, offsetof(UiVertex, size)},
            {2, offsetof(UiVertex, uv)},
            {4, offsetof(UiVertex, color)},
            {4, offsetof(UiVertex, outline)},
            {4, offsetof(UiVertex, shape)}};
        for (GLuint i = 0; i < fields.size(); ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, fields[i].first, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                                  reinterpret_cast<const void*>(fields[i].second));
        }
        glBindVertexArray(0);
    }

    // An off-screen picture of `pixels` with depth, made or resized only when its size changes.
    static void EnsurePicture(GLuint& frame, GLuint& color, GLuint& depth, ScreenSize& size, ScreenSize pixels) {
        if (frame && pixels.width == size.width && pixels.height == size.height) return;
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
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("Renderer: an off-screen picture cannot be made");
    }

    void EnsureTarget(ScreenSize pixels) { EnsurePicture(fbo, colorBuffer, depthBuffer, target, pixels); }

    // The 3D view alone, drawn smaller and stretched onto the picture: in software rendering the
    // pixels are a large part of the cost, and soft round shapes lose little; the canvas stays
    // sharp on top.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    ScreenSize sceneTarget{0, 0};
    void EnsureScene(ScreenSize pixels) { EnsurePicture(sceneFbo, sceneColor, sceneDepth, sceneTarget, pixels); }

    void SetLighting(GLuint program, const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& sky,
                     const LightSettings& lighting) const {
        glUseProgram(program);
        glUniformMatrix4fv(U(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(U(program, "uKeyDir"), 1, glm::value_ptr(glm::normalize(lighting.keyDirection)));
        glUniform3fv(U(program, "uKey"), 1, glm::value_ptr(lighting.key));
        glUniform3fv(U(program, "uSkyFill"), 1, glm::value_ptr(lighting.skyFill));
        glUniform3fv(U(program, "uGroundFill"), 1, glm::value_ptr(lighting.groundFill));
        glUniform3fv(U(program, "uRim"), 1, glm::value_ptr(lighting.rim));
        glUniform3fv(U(program, "uEye"), 1, glm::value_ptr(eye));
        glUniform3fv(U(program, "uFog"), 1, glm::value_ptr(sky));
        glUniform3f(U(program, "uFogRange"), lighting.fogStart, std::max(lighting.fogLength, 1e-3f), lighting.fogMax);
        std::array<glm::vec4, kMaxLights> lightPos{};
        std::array<glm::vec3, kMaxLights> lightColor{};
        for (size_t i = 0; i < lights.size(); ++i) {
            lightPos[i] = glm::vec4(lights[i].position, std::max(lights[i].range, 1e-3f));
            lightColor[i] = lights[i].color;
        }
        glUniform1i(U(program, "uLights"), static_cast<GLint>(lights.size()));
        glUniform4fv(U(program, "uLightPos"), kMaxLights, glm::value_ptr(lightPos[0]));
        glUniform3fv(U(program, "uLightColor"), kMaxLights, glm::value_ptr(lightColor[0]));
    }

    void DrawShapes(const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& up, const glm::vec3& sky,
                    const LightSettings& lighting, float pixelsPerRadian) {
        SetLighting(ballProgram, viewProj, eye, sky, lighting);
        glUniform3fv(U(ballProgram, "uUp"), 1, glm::value_ptr(up));
        SetLighting(meshProgram, viewProj, eye, sky, lighting);
        glUniform1i(U(meshProgram, "uTwoSided"), 0);

        // Opaque ones by mesh, one draw per mesh; then the see-through ones from far to near
        // without writing depth, one by one.
        for (auto& b : buckets) b.clear();
        balls.clear();
        std::vector<std::pair<const DrawItem*, size_t>> clear;
        // Shapes wholly outside the view are left out before they reach the device: the software
        // rasteriser shades every corner of a draw, seen or not. Planes point inward.
        std::array<glm::vec4, 6> planes;
        const glm::mat4 t = glm::transpose(viewProj);
        for (int i = 0; i < 3; ++i) {
            planes[static_cast<size_t>(2 * i)] = t[3] + t[i];
            planes[static_cast<size_t>(2 * i + 1)] = t[3] - t[i];
        }
        for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
        auto bucketOf = [&](const DrawItem& item, const glm::mat3& m3) {
            const glm::vec3 at(item.world[3]);
            const float radius =
                0.5f * std::max({glm::length(glm::vec3(item.world[0])), glm::length(glm::vec3(item.world[1])),
                                 glm::length(glm::vec3(item.world[2]))});
            // A unit box's corner lies sqrt(3)/2 from its centre, the farthest of any unit shape.
            const float bound = radius * 1.7321f;
            for (const glm::vec4& p : planes)
                if (glm::dot(glm::vec3(p), at) + p.w < -bound) return kDropped;
            const float distance = std::max(glm::distance(at, eye), 1e-3f);
            const float onScreen = radius / distance * pixelsPerRadian;
            if (onScreen < kDropBelowPixels) return kDropped;
            const size_t detail = onScreen < kMicroBelowPixels    ? 3
                                  : onScreen < kTinyBelowPixels   ? 2
                                  : onScreen < kCoarseBelowPixels ? 1
                                                                  : 0;
            return (MeshIndex(item.shape) * kMeshDetails + detail) * 2 + (glm::determinant(m3) < 0.0f ? 1 : 0);
        };
        auto instanceOf = [](const DrawItem& item) {
            return Instance{item.world, item.color, item.unlit ? 1.0f : 0.0f};
        };
        shadows.clear();
        shadowAxes.clear();
        for (const DrawItem& item : shapes) {
            if (item.color.a <= 0.0f) continue;
            if (item.shadow) {
                shadows.push_back({glm::vec3(item.world[3]), 0.0f, item.color, false});
                shadows.back().size = 1.0f;  // the radii come from the axes below
                shadowAxes.emplace_back(glm::vec3(item.world[0]), glm::vec3(item.world[2]));
                continue;
            }
            const glm::mat3 m3(item.world);
            if (std::abs(glm::determinant(m3)) < 1e-12f) continue;
            const size_t bucket = bucketOf(item, m3);
            if (bucket == kDropped) continue;
            if (item.color.a < 1.0f)
                clear.emplace_back(&item, bucket);
            else if (item.shape == Primitive::Sphere && bucket / 2 % kMeshDetails >= kBallDetail)
                balls.push_back(instanceOf(item));
            else
                buckets[bucket].push_back(instanceOf(item));
        }
        std::sort(clear.begin(), clear.end(), [&](const auto& a, const auto& b) {
            return glm::distance(glm::vec3(a.first->world[3]), eye) > glm::distance(glm::vec3(b.first->world[3]), eye);
        });
        instances.clear();
        for (const auto& b : buckets) instances.insert(instances.end(), b.begin(), b.end());
        const size_t firstBall = instances.size();
        instances.insert(instances.end(), balls.begin(), balls.end());
        const size_t firstClear = instances.size();
        for (const auto& [item, bucket] : clear) instances.push_back(instanceOf(*item));
        if (instances.empty()) {
            DrawShadows(viewProj);
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);

        auto meshOf = [&](size_t bucket) -> const Mesh& { return meshes[bucket / 2]; };
        // The shapes are closed, so faces turned away are never seen; a flat square shows both sides.
        auto cull = [&](size_t bucket) {
            const bool flat = bucket / 2 / kMeshDetails == MeshIndex(Primitive::Quad);
            glUniform1i(U(meshProgram, "uTwoSided"), flat ? 1 : 0);
            if (flat) {
                glDisable(GL_CULL_FACE);
                return;
            }
            glEnable(GL_CULL_FACE);
            // The projection flips z (the world is left-handed), so outward faces wind clockwise
            // on screen; a mirrored shape turns that back.
            glFrontFace(bucket % 2 ? GL_CCW : GL_CW);
        };
        size_t first = 0;
        for (size_t b = 0; b < buckets.size(); ++b) {
            if (buckets[b].empty()) continue;
            const Mesh& mesh = meshOf(b);
            PointInstances(mesh, first);
            cull(b);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr,
                                    static_cast<GLsizei>(buckets[b].size()));
            ++drawCalls;
            triangles += static_cast<size_t>(mesh.count / 3) * buckets[b].size();
            first += buckets[b].size();
        }
        if (!balls.empty()) {
            glUseProgram(ballProgram);
            PointInstances(ballCard, firstBall);
            glDisable(GL_CULL_FACE);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(balls.size()));
            ++drawCalls;
            triangles += 2 * balls.size();
            glUseProgram(meshProgram);
        }
        DrawShadows(viewProj);
        glUseProgram(meshProgram);
        glDepthMask(GL_FALSE);
        for (size_t i = 0; i < clear.size(); ++i) {
            const Mesh& mesh = meshOf(clear[i].second);
            PointInstances(mesh, firstClear + i);
            cull(clear[i].second);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, 1);
            ++drawCalls;
            triangles += static_cast<size_t>(mesh.count / 3);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }

    // Soft round sprites in one buffer: `right` and `up` span each one's square.
    void DrawSprites(const glm::mat4& viewProj, size_t from, size_t to) {
        if (from == to) return;
        glUseProgram(particleProgram);
        glUniformMatrix4fv(U(particleProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(particleVao);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(from), static_cast<GLsizei>(to - from));
        ++drawCalls;
        triangles += (to - from) / 3;
    }

    void Quads(const glm::vec3& at, const glm::vec3& right, const glm::vec3& up, const glm::vec4& color) {
        const glm::vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) particleVertices.push_back({at + right * c.x + up * c.y, c, color});
    }

    void Upload() {
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(ParticleVertex)),
                     particleVertices.data(), GL_STREAM_DRAW);
    }

    // Shadows lie just above the ground, darken what is under them and never hide each other.
    void DrawShadows(const glm::mat4& viewProj) {
        if (shadows.empty()) return;
        particleVertices.clear();
        for (size_t i = 0; i < shadows.size(); ++i)
            Quads(shadows[i].position + glm::vec3(0.0f, 0.02f, 0.0f), shadowAxes[i].first * 0.5f,
                  shadowAxes[i].second * 0.5f, shadows[i].color);
        Upload();
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        DrawSprites(viewProj, 0, particleVertices.size());
        glDepthMask(GL_TRUE);
    }

    // Smoke and drops first, then fire and flashes adding their light on top.
    void DrawParticles(const glm::mat4& viewProj, const glm::quat& cameraRotation) {
        if (particles.empty()) return;
        const glm::vec3 right = cameraRotation * glm::vec3(1, 0, 0);
        const glm::vec3 up = cameraRotation * glm::vec3(0, 1, 0);
        particleVertices.clear();
        for (bool additive : {false, true})
            for (const ParticleItem& p : particles)
                if (p.additive == additive) Quads(p.position, right * (p.size * 0.5f), up * (p.size * 0.5f), p.color);
        const size_t blended =
            6 * static_cast<size_t>(std::count_if(particles.begin(), particles.end(),
                                                  [](const ParticleItem& p) { return !p.additive; }));
        Upload();
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        DrawSprites(viewProj, 0, blended);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        DrawSprites(viewProj, blended, particleVertices.size());
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
    }

    // A rectangle of the canvas, joined to the run before it when it takes the same program and
    // texture; the runs keep the canvas's order, so what lies on top still does.
    void UiQuad(UiKind kind, GLuint texture, const Rect& r, const glm::vec4& color, const glm::vec4& outline = {},
                const glm::vec4& shape = {}, glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1}) {
        if (uiBatches.empty() || uiBatches.back().kind != kind || uiBatches.back().texture != texture)
            uiBatches.push_back({kind, texture, uiVertices.size(), 0});
        const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        for (const glm::vec2& c : corners) {
            const glm::vec2 local = c * r.size;
            uiVertices.push_back({r.min + local, local, r.size, glm::mix(uv0, uv1, c), color, outline, shape});
        }
        uiBatches.back().count += 6;
    }

    void FlushUi(float pixel) {
        if (uiVertices.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
                     GL_STREAM_DRAW);
        const UiProgram* used = nullptr;
        for (const UiBatch& b : uiBatches) {
            const UiProgram& p = ui[static_cast<size_t>(b.kind)];
            if (used != &p) {
                glUseProgram(p.id);
                glUniform2f(p.screen, uiScreen.x, uiScreen.y);
                glUniform1f(p.pixel, pixel);
                used = &p;
            }
            if (b.texture) glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++drawCalls;
        }
        uiVertices.clear();
        uiBatches.clear();
    }

    void DrawSprite(const CanvasItem& item) {
        if (item.sprite.shape == SpriteShape::Glyph) return;  // the glyph item draws it
        const float shorter = std::min(item.rect.size.x, item.rect.size.y);
        const bool cut = item.fill < 1.0f;
        const UiKind kind = item.sprite.shape == SpriteShape::Rect     ? (cut ? UiKind::RectFill : UiKind::Rect)
                            : item.sprite.shape == SpriteShape::Circle ? (cut ? UiKind::CircleFill : UiKind::Circle)
                                                                       : (cut ? UiKind::RoundFill : UiKind::Round);
        const bool rim = item.sprite.outline.a > 0.0f;
        const glm::vec4 shape(std::clamp(item.sprite.cornerRadius, 0.0f, 0.5f) * shorter,
                              rim ? std::clamp(item.sprite.outlineWidth, 0.0f, 0.5f) * shorter : 0.0f, item.fill,
                              static_cast<float>(item.fillMethod));
        UiQuad(kind, 0, item.rect, item.color, rim ? item.sprite.outline : item.color, shape);
    }

    void DrawText(const CanvasItem& item, float pixelsPerUnit, int64_t frame) {
        // Rendered at device pixels for crisp letters, placed in layout units.
        const int px = std::max(1, static_cast<int>(std::lround(item.fontPixels * pixelsPerUnit)));
        std::vector<const TextTexture*> lines;
        float widest = 0.0f, total = 0.0f;
        for (const std::string& line : Lines(item.text)) {
            const TextTexture* t = text.Line(line, px, item.bold, frame);
            lines.push_back(t);
            const float h = t ? static_cast<float>(t->height) : static_cast<float>(px);
            if (t) widest = std::max(widest, static_cast<float>(t->width));
            total += h;
        }
        float scale = 1.0f / pixelsPerUnit;
        if (item.fit && widest > 0.0f) {
            scale = std::min(scale, item.rect.size.x * 0.92f / widest);
            scale = std::min(scale, item.rect.size.y / std::max(total, 1.0f));
        }
        const int row = Row(item.alignment), column = Column(item.alignment);
        float y = row == 0   ? item.rect.max().y
                  : row == 2 ? item.rect.min.y + total * scale
                             : item.rect.center().y + total * scale * 0.5f;
        const bool outline = glm::dot(glm::vec3(item.color), glm::vec3(0.3f, 0.59f, 0.11f)) > 0.6f;
        for (const TextTexture* t : lines) {
            const float h = (t ? static_cast<float>(t->height) : static_cast<float>(px)) * scale;
            y -= h;
            if (!t) continue;
            const float w = static_cast<float>(t->width) * scale;
            const float x = column == 0   ? item.rect.min.x
                            : column == 2 ? item.rect.max().x - w
                                          : item.rect.center().x - w * 0.5f;
            // The line's top row is its page's first.
            const glm::vec2 uv0(t->u0, t->v1), uv1(t->u1, t->v0);
            const glm::vec2 texel = glm::vec2(t->u1 - t->u0, t->v1 - t->v0) * 0.5f / glm::vec2(t->width, t->height);
            const glm::vec4 inside(t->u0 + texel.x, t->v0 + texel.y, t->u1 - texel.x, t->v1 - texel.y);
            // Whole device pixels, so the letters are not smeared between two.
            const float sx = std::round(x * pixelsPerUnit) / pixelsPerUnit;
            const float sy = std::round(y * pixelsPerUnit) / pixelsPerUnit;
            if (outline) {
                // Light letters get a dark rim, so they read on light buttons too.
                const float o = std::max(1.0f, h * pixelsPerUnit / 18.0f) / pixelsPerUnit;
                const glm::vec4 rim(0.05f, 0.05f, 0.08f, item.color.a * 0.8f);
                for (const glm::vec2 d : {glm::vec2(-o, 0), glm::vec2(o, 0), glm::vec2(0, -o), glm::vec2(0, o)})
                    UiQuad(UiKind::Text, t->texture, {{sx + d.x, sy + d.y}, {w, h}}, rim, {}, inside, uv0, uv1);
            }
            UiQuad(UiKind::Text, t->texture, {{sx, sy}, {w, h}}, item.color, {}, inside, uv0, uv1);
        }
    }

    // Each model picture not drawn yet (or registered again) is drawn into its texture once: the
    // model's shapes at full detail, lit by the clear day, on a clear background.
    void MakePictures(Engine& engine) {
        for (const auto& [name, model] : ModelPictures::Get(engine).all()) {
            PictureTexture& p = pictures[name];
            if (p.serial == model.serial) continue;
            p.serial = model.serial;
            if (!p.texture) glGenTextures(1, &p.texture);
            p.width = model.width;
            p.height = model.height;
            glBindTexture(GL_TEXTURE_2D, p.texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            GLuint frame = 0, depth = 0;
            glGenFramebuffers(1, &frame);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, p.width, p.height);
            glBindFramebuffer(GL_FRAMEBUFFER, frame);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
                glViewport(0, 0, p.width, p.height);
                glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LESS);
                // Straight alpha: the parts are opaque, so the clear background is all that is see-through.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                DrawModel(model.shapes, PictureViewProjection(model.shapes, p.width, p.height));
                glDisable(GL_DEPTH_TEST);
            } else {
                Log::Error("Renderer: the picture " + name + " cannot be drawn off screen");
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteRenderbuffers(1, &depth);
            glDeleteFramebuffers(1, &frame);
            // Shown smaller than drawn: the smaller levels keep its edges smooth.
            glBindTexture(GL_TEXTURE_2D, p.texture);
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        }
    }

    // A model at full detail, one draw per shape, both sides (its winding under this view is
    // not the scene camera's); drawn once per picture, so plainness beats speed here.
    void DrawModel(const std::vector<DrawItem>& model, const glm::mat4& viewProj) {
        static const LightSettings kClearDay;
        LightSettings light = kClearDay;
        light.fogMax = 0.0f;
        // A little brighter than the road's day: dark metal must read on a dark card.
        light.key *= 1.35f;
        light.skyFill *= 1.25f;
        lights.clear();
        // The eye on the near plane, for the rim and the facing sides.
        const glm::vec3 eye = glm::vec3(glm::inverse(viewProj) * glm::vec4(0, 0, -1, 1));
        SetLighting(meshProgram, viewProj, eye, glm::vec3(0.0f), light);
        glUniform1i(U(meshProgram, "uTwoSided"), 0);
        glDisable(GL_CULL_FACE);
        instances.clear();
        std::vector<const Mesh*> drawn;
        for (const DrawItem& item : model) {
            if (item.shadow || item.color.a <= 0.0f) continue;
            instances.push_back({item.world, glm::vec4(glm::vec3(item.color), 1.0f), item.unlit ? 1.0f : 0.0f});
            drawn.push_back(&meshes[MeshIndex(item.shape) * kMeshDetails]);
        }
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        for (size_t i = 0; i < drawn.size(); ++i) {
            PointInstances(*drawn[i], i);
            glDrawElementsInstanced(GL_TRIANGLES, drawn[i]->count, GL_UNSIGNED_SHORT, nullptr, 1);
        }
    }

    // A made picture fitted into the item's rectangle, its own shape kept; false when there is none.
    bool DrawPicture(const CanvasItem& item) {
        auto it = pictures.find(item.picture);
        if (it == pictures.end() || !it->second.texture) return false;
        const PictureTexture& p = it->second;
        const float scale =
            std::min(item.rect.size.x / static_cast<float>(p.width), item.rect.size.y / static_cast<float>(p.height));
        const glm::vec2 size = glm::vec2(p.width, p.height) * scale;
        // Drawn by the device, so its bottom row comes first.
        UiQuad(UiKind::Picture, p.texture, {item.rect.center() - size * 0.5f, size}, item.tint);
        return true;
    }

    bool HasPicture(const CanvasItem& item) const {
        if (item.picture.empty()) return false;
        auto it = pictures.find(item.picture);
        return it != pictures.end() && it->second.texture;
    }

    void DrawCanvas(ScreenSize screen, ScreenSize pixels, int64_t frame, bool backdrop) {
        uiScreen = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        const float pixelsPerUnit =
            screen.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(screen.width) : 1.0f;
        const float pixel = 1.0f / std::max(pixelsPerUnit, 1e-3f);
        for (const CanvasItem& item : canvas) {
            if (item.backdrop != backdrop) continue;
            if (!item.picture.empty() && HasPicture(item)) {
                // The picture takes the place of its sprite's shape and glyph.
                if (item.kind == CanvasItem::Kind::Sprite) DrawPicture(item);
            } else if (item.kind == CanvasItem::Kind::Sprite) {
                DrawSprite(item);
            } else {
                DrawText(item, pixelsPerUnit, frame);
            }
        }
        FlushUi(pixel);
        if (!backdrop) text.Trim(frame);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is not available (found " + std::to_string(epoxy_gl_version()) + ")";
        return false;
    }
#endif
    Impl& r = *impl_;
    const std::string glsl = ROADHOLD_GLSL;
    r.meshProgram = Program(glsl + kLight + kInstance + kMeshVertex, glsl + kMeshFragment, error);
    if (!r.meshProgram) return false;
    r.ballProgram = Program(glsl + kLight + kInstance + kBallVertex, glsl + kLight + kBallFragment, error);
    if (!r.ballProgram) return false;
    r.particleProgram = Program(kParticleVertex, kParticleFragment, error);
    if (!r.particleProgram) return false;
    for (size_t k = 0; k < kUiKinds; ++k) {
        Impl::UiProgram& p = r.ui[k];
        p.id = Program(kUiVertex, std::string(ROADHOLD_GLSL) + kUiDefines[k] + kUiFragment, error);
        if (!p.id) return false;
        p.screen = r.U(p.id, "uScreen");
        p.pixel = r.U(p.id, "uPixel");
        p.tex = r.U(p.id, "uTex");
        glUseProgram(p.id);
        glUniform1i(p.tex, 0);
    }
    r.BuildMeshes();
    return r.text.Init(error);
}

void Renderer::Draw(Engine& engine, ScreenSize pixels) {
    Impl& r = *impl_;
    if (pixels.width <= 0 || pixels.height <= 0) return;
    // The models' bones are drawn: the animators write their poses from now on.
    if (AnimationSystem* animation = engine.GetSystem<AnimationSystem>()) animation->ReadPoses();
    r.MakePictures(engine);
    r.EnsureTarget(pixels);
    r.drawCalls = r.triangles = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, r.fbo);
    glViewport(0, 0, pixels.width, pixels.height);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends as usual; the picture's alpha stays opaque for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    const Camera* camera = Camera::Main(engine);
    const glm::vec4 sky = camera ? camera->background : glm::vec4(0.05f, 0.05f, 0.06f, 1.0f);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClearDepth(1.0);

    r.canvas.clear();
    ArtLibrary* art = engine.GetSystem<ArtLibrary>();
    CollectCanvas(engine, r.canvas, art ? art->backdrop() : std::function<bool(const SceneObject&)>());
    CollectAds(MediationSdk::Get(engine), engine.screen(), r.canvas);
    // The 3D view is drawn smaller only where nothing is under it (a backdrop needs the full
    // picture); stretched over the whole picture, it leaves nothing there to clear.
    const bool backdrop = std::any_of(r.canvas.begin(), r.canvas.end(), [](const CanvasItem& c) { return c.backdrop; });
    const bool smaller = camera && !backdrop && kSceneScale < 1.0f;
    if (!smaller) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    r.DrawCanvas(engine.screen(), pixels, stats_.frames, true);

    r.shapes.clear();
    r.particles.clear();
    if (camera) {
        CollectScene(engine, r.shapes);
        CollectParticles(engine, r.particles);
        const ScreenSize scene =
            !smaller ? pixels
                     : ScreenSize{std::max(1, static_cast<int>(std::lround(pixels.width * kSceneScale))),
                                  std::max(1, static_cast<int>(std::lround(pixels.height * kSceneScale)))};
        const bool scaled = scene.width != pixels.width || scene.height != pixels.height;
        if (scaled) {
            r.EnsureScene(scene);
            glBindFramebuffer(GL_FRAMEBUFFER, r.sceneFbo);
            glViewport(0, 0, scene.width, scene.height);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        const glm::mat4 viewProj = camera->ProjectionMatrix() * camera->ViewMatrix();
        static const LightSettings kClearDay;
        const Lighting* lighting = camera->object().GetComponent<Lighting>();
        CollectLights(engine, camera->object().position(), kMaxLights, r.lights);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Pixels per radian of view, to tell how large a shape stands on screen.
        const float pixelsPerRadian =
            static_cast<float>(scene.height) * 0.5f / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        r.DrawShapes(viewProj, camera->object().position(), camera->object().rotation() * glm::vec3(0, 1, 0),
                     glm::vec3(sky), lighting ? lighting->settings : kClearDay, pixelsPerRadian);
        r.DrawParticles(viewProj, camera->object().rotation());
        if (scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, r.sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.fbo);
            glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, pixels.width, pixels.height, GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, r.fbo);
            glViewport(0, 0, pixels.width, pixels.height);
            ++r.drawCalls;
        }
    }

    glDisable(GL_DEPTH_TEST);
    r.DrawCanvas(engine.screen(), pixels, stats_.frames, false);
    glBindVertexArray(0);

    stats_.shapes = r.shapes.size();
    stats_.particles = r.particles.size();
    stats_.canvasItems = r.canvas.size();
    stats_.drawCalls = r.drawCalls;
    stats_.triangles = r.triangles;
    ++stats_.frames;
}

void Renderer::Present() {
    Impl& r = *impl_;
    if (!r.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, r.target.width, r.target.height, 0, 0, r.target.width, r.target.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& r = *impl_;
    if (!r.fbo) return false;
    width = r.target.width;
    height = r.target.height;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FlipRows(rgba, width, height);  // the device gives the bottom row first
    return true;
}

RenderHook& RenderHook::Of(Engine& engine) {
    if (RenderHook* h = engine.GetSystem<RenderHook>()) return *h;
    return engine.AddSystem<RenderHook>();
}

void RenderHook::Attach(Renderer* renderer, std::function<ScreenSize()> pixels, std::function<void()> present) {
    renderer_ = renderer;
    pixels_ = std::move(pixels);
    present_ = std::move(present);
}

void RenderHook::Detach() {
    renderer_ = nullptr;
    pixels_ = {};
    present_ = {};
}

void RenderHook::Render(Engine& engine) {
    if (!renderer_) return;
    renderer_->Draw(engine, pixels_ ? pixels_() : engine.screen());
    if (present_) present_();
}

}  // namespace engine
