#include "platform/render/renderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/core/camera.h"
#include "platform/catalog/mesh_model.h"
#include "platform/catalog/sprite_shape.h"
#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/animation/particles.h"
#include "platform/core/math.h"
#include "platform/render/rich_text.h"
#include "platform/render/text_painter.h"
#include "platform/animation/renderers.h"
#include "platform/core/runtime.h"
#include "platform/core/screen.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/core/world.h"

namespace fp {

namespace {

// Meshes are lit per vertex: their faces are flat or finely divided, so the picture is that of lighting per
// pixel, and a software renderer shades each pixel for a fraction of the cost. Fog (FOG) follows the distance to
// the eye per pixel, since the ground is a few large triangles; meshes wholly nearer than the fog do without.
// Without LIT (unlit meshes, outline hulls) the colour is drawn as it is.
const char* kMeshVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aOwn;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform float uInflate;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uCameraPos;
out vec4 vColor;
#ifdef FOG
out vec3 vEye;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    world.xyz += n * uInflate;
    // A part with its own colour keeps it; the rest take the material's.
    vec3 base = mix(uColor.rgb, aColor.rgb, aOwn);
    float alpha = uColor.a * mix(1.0, aColor.a, aOwn);
#ifdef LIT
    base *= 0.45 + 0.65 * max(dot(n, -uLightDir), 0.0);
#endif
#ifdef FOG
    vEye = world.xyz - uCameraPos;
#endif
    vColor = vec4(base, alpha);
    gl_Position = uViewProj * world;
}
)";

// uFog: the distance where fog starts and one over the distance over which it thickens to the full haze.
// uTint (every shader has it): the full-screen flashes drawn later, as colour * w + rgb, on the colour as the
// framebuffer would have kept it (clamped).
const char* kMeshFragment = R"(in vec4 vColor;
#ifdef FOG
in vec3 vEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
#endif
uniform vec4 uTint;
out vec4 fragColor;
void main() {
#ifdef FOG
    float fog = clamp((length(vEye) - uFog.x) * uFog.y, 0.0, 1.0);
    vec3 c = mix(vColor.rgb, uFogColor, fog);
#else
    vec3 c = vColor.rgb;
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0) * uTint.w + uTint.rgb, vColor.a);
}
)";

const char* kFlatVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uTransform * vec4(aPos, 1.0);
}
)";

const char* kFlatFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0) * uTint.w + uTint.rgb, c.a);
}
)";

// Height of marks drawn on the ground (scorch marks): above the ground plane at 0, below anything standing.
constexpr float kGroundMarkHeight = 0.04f;

// The flat fragment shader for batches over the white texture (plain rectangles, the sky): no texel fetch.
const char* kSolidFragment = R"(in vec2 vUv;
in vec4 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = vec4(clamp(vColor.rgb, 0.0, 1.0) * uTint.w + uTint.rgb, vColor.a); }
)";

const Vec3 kLightDir = glm::normalize(Vec3(0.35f, -0.85f, 0.4f));
const Vec3 kFogColor(0.74f, 0.82f, 0.9f);
const Color kSkyTop{0.33f, 0.55f, 0.85f, 1};
constexpr float kFogStart = 70, kFogEnd = 420;

// The same shaders for desktop OpenGL 3.3 and for OpenGL ES 3.0 / WebGL 2 in a browser: only the version line
// and the ES default precisions differ.
#ifdef __EMSCRIPTEN__
const char* kShaderPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
const char* kShaderPrelude = "#version 330 core\n";
#endif

GLuint compile(GLenum kind, const char* source, const char* defines, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {kShaderPrelude, defines, source};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("Render: a shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string& error, const char* defines = "") {
    GLuint v = compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("Render: shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLuint uploadTexture(int w, int h, const uint8_t* rgba, bool smooth = true) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

struct FlatVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    bool unlit = false;
};

// Round shapes are tessellated three times: finely for what is large on screen, coarsely for what is small, and
// with four sides for round parts so thin on screen that a square strays from their circle by under half a
// pixel (a soldier's limbs across the field). Most units are a few dozen pixels tall, and software rendering
// pays for every triangle.
constexpr int kFineSegments = 16, kCoarseSegments = 6, kTinySegments = 4;
// Below this radius on screen (canvas pixels) the coarse shape is drawn.
constexpr float kCoarseBelowPixels = 48;
// The square's corners lie on the circle: its sides stray by r (1 - cos 45 deg), half a pixel at this radius
// (framebuffer pixels).
constexpr float kTinyBelowPixels = 0.5f / (1 - 0.70710678f);

struct MeshLods {
    GpuMesh fine, coarse, tiny;
    // The largest radius of its round parts about their axes (0 for boxes alone).
    float roundRadius = 0;
    // The middle of its bounds, and half their diagonal: a sphere around all of it.
    Vec3 centre{0, 0, 0};
    float radius = 0;
    // Some part has a colour of its own that is see-through: the mesh is drawn with the blended ones.
    bool translucentParts = false;
};

// The six planes of the camera's view volume (inside where dot(n, p) + d >= 0), from its view-projection.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool outside(Vec3 centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
        return false;
    }
};

// What the full-screen flashes drawn over a part of the frame do to it (colour * keep + add). Each part is drawn
// with it applied to its own colours, which is the same picture as blending the flashes over the screen, for
// nothing per pixel instead of a pass over all of them.
struct Tint {
    Vec3 add{0, 0, 0};
    float keep = 1;

    /// A plain colour blended over everything.
    static Tint of(Color c) {
        float a = std::clamp(c.a, 0.0f, 1.0f);
        return Tint{Vec3(c.r, c.g, c.b) * a, 1 - a};
    }
    /// This tint, then `over` on top of it.
    Tint then(const Tint& over) const { return Tint{add * over.keep + over.add, keep * over.keep}; }
    /// For what adds its colour to the one below: the flashes dim what it adds, and add nothing of their own.
    Tint additive() const { return Tint{Vec3(0, 0, 0), keep}; }
    /// What white becomes: the brightest colour under the flashes.
    Tint brightest() const { return Tint{Vec3(keep) + add, 0}; }
    bool isNone() const { return keep == 1 && add == Vec3(0, 0, 0); }
    void set(GLint location) const { glUniform4f(location, add.x, add.y, add.z, keep); }
};

// A mesh shader and where its uniforms are (-1 for those it does without).
struct MeshProgram {
    GLuint id = 0;
    GLint uModel = -1, uNormalMatrix = -1, uViewProj = -1, uInflate = -1, uColor = -1, uLightDir = -1, uCameraPos = -1,
          uFogColor = -1, uFog = -1, uTint = -1;

    bool create(const char* defines, std::string& error) {
        id = link(kMeshVertex, kMeshFragment, error, defines);
        if (!id) return false;
        uModel = glGetUniformLocation(id, "uModel");
        uNormalMatrix = glGetUniformLocation(id, "uNormalMatrix");
        uViewProj = glGetUniformLocation(id, "uViewProj");
        uInflate = glGetUniformLocation(id, "uInflate");
        uColor = glGetUniformLocation(id, "uColor");
        uLightDir = glGetUniformLocation(id, "uLightDir");
        uCameraPos = glGetUniformLocation(id, "uCameraPos");
        uFogColor = glGetUniformLocation(id, "uFogColor");
        uFog = glGetUniformLocation(id, "uFog");
        uTint = glGetUniformLocation(id, "uTint");
        return true;
    }
    /// What stays the same for a frame's meshes.
    void setView(const Mat4& viewProj, Vec3 cameraPos, const Tint& tint) const {
        glUseProgram(id);
        tint.set(uTint);
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(uLightDir, kLightDir.x, kLightDir.y, kLightDir.z);
        glUniform3f(uCameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
        glUniform3f(uFogColor, kFogColor.x, kFogColor.y, kFogColor.z);
        glUniform2f(uFog, kFogStart, 1 / (kFogEnd - kFogStart));
    }
};

// Colours at least this opaque are drawn without blending.
constexpr float kOpaqueAlpha = 0.99f;

struct MeshItem {
    const GpuMesh* mesh;
    bool translucent = false;
    // Some of it may lie in the fog.
    bool fogged = true;
    Mat4 model;
    Color color;
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;
    float distance = 0;
};

struct TextEntry {
    GLuint texture = 0;
    TextPicture picture;
    uint64_t lastUsed = 0;
};

uint32_t hashOf(uint64_t a, uint32_t b) {
    uint64_t x = a * 0x9E3779B97F4A7C15ull + b * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return static_cast<uint32_t>(x);
}
float unitOf(uint32_t h) { return static_cast<float>(h & 0xffffff) / 16777216.0f; }

}  // namespace

UiRect OverlayLayout::closeButton() { return UiRect{Vec2(750 - 130, 1334 - 150), Vec2(100, 100)}; }
UiRect OverlayLayout::bannerArea() { return UiRect{Vec2(0, 0), Vec2(750, 110)}; }

struct Renderer::Impl {
    // Lit meshes in and out of reach of the fog; unlit meshes and outline hulls.
    MeshProgram foggedProgram, litProgram, plainProgram;
    const MeshProgram* meshProgram = nullptr;
    GLuint flatProgram = 0, solidProgram = 0;
    GLint uTransform = -1, uTexture = -1, uFlatTint = -1, uSolidTransform = -1, uSolidTint = -1;
    GLuint flatVao = 0, flatVbo = 0;
    GLuint white = 0, dot = 0;
    std::unordered_map<std::string, MeshLods> meshes;
    MeshLods placeholder;
    std::set<std::string> warned;
    std::unordered_map<const Sprite*, GLuint> pictures;
    // Rounded panels are drawn at the size they are shown, so their corners keep their radius when stretched.
    std::map<std::tuple<const Sprite*, int, int>, GLuint> panels;
    std::unordered_map<std::string, TextEntry> texts;
    std::unique_ptr<TextPainter> painter;
    bool painterTried = false;
    uint64_t frame = 0;

    // One pass of flat quads (UI, sky, particles), drawn batch by batch as the texture changes.
    std::vector<FlatVertex> flat;
    GLuint flatTexture = 0;
    // The tint of what is drawn now.
    Tint tint;

    // The canvases and overlays are gathered before the scene is drawn, so that the full-screen flashes among
    // them are known and folded into what lies under them (see Tint); then drawn from one buffer.
    struct FlatBatch {
        GLuint texture;
        GLint first;
        GLsizei count;
        // How many flashes came before it: the later ones tint it.
        size_t flashesBefore;
    };
    bool gathering = false;
    std::vector<FlatBatch> batches;
    std::vector<FlatVertex> gathered;
    std::vector<Tint> flashes;
    // The canvas's size in pixels, and pixels per canvas unit on each axis.
    Vec2 canvasPixels{0, 0}, pixelsPerUnit{1, 1};

    ~Impl() {
        for (auto& [name, m] : meshes) release(m);
        release(placeholder);
        for (auto& [s, t] : pictures) glDeleteTextures(1, &t);
        for (auto& [k, t] : panels) glDeleteTextures(1, &t);
        for (auto& [k, e] : texts) glDeleteTextures(1, &e.texture);
        GLuint textures[] = {white, dot};
        glDeleteTextures(2, textures);
        glDeleteBuffers(1, &flatVbo);
        glDeleteVertexArrays(1, &flatVao);
        glDeleteProgram(foggedProgram.id);
        glDeleteProgram(litProgram.id);
        glDeleteProgram(plainProgram.id);
        glDeleteProgram(flatProgram);
        glDeleteProgram(solidProgram);
    }

    static void release(GpuMesh& m) {
        if (!m.vao) return;
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
        m.vao = 0;
    }
    static void release(MeshLods& m) {
        release(m.fine);
        release(m.coarse);
        release(m.tiny);
    }

    void warnOnce(const std::string& key, const std::string& message) {
        if (warned.insert(key).second) logWarning(message);
    }

    GpuMesh upload(const MeshData& data, bool unlit) {
        GpuMesh m;
        m.unlit = unlit;
        m.count = static_cast<GLsizei>(data.indices.size());
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = MeshData::kFloatsPerVertex * sizeof(float);
        const int sizes[4] = {3, 3, 4, 1};
        size_t offset = 0;
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
            offset += static_cast<size_t>(sizes[i]);
        }
        glBindVertexArray(0);
        return m;
    }

    MeshLods uploadLods(const MeshData& fine, const MeshData& coarse, const MeshData& tiny, bool unlit) {
        MeshLods m;
        m.fine = upload(fine, unlit);
        m.coarse = upload(coarse, unlit);
        m.tiny = upload(tiny, unlit);
        m.centre = 0.5f * (fine.boundsMin + fine.boundsMax);
        m.radius = 0.5f * glm::length(fine.boundsMax - fine.boundsMin);
        for (size_t i = 0; i + MeshData::kFloatsPerVertex <= fine.vertices.size(); i += MeshData::kFloatsPerVertex)
            if (fine.vertices[i + 10] > 0 && fine.vertices[i + 9] < kOpaqueAlpha) m.translucentParts = true;
        return m;
    }

    const MeshLods* mesh(const std::string& name) {
        if (auto it = meshes.find(name); it != meshes.end()) return it->second.fine.vao ? &it->second : &placeholder;
        std::string why;
        const auto* model = dynamic_cast<const MeshModel*>(content().lookupAsset(MeshModel::kAssetKind, name, why));
        if (!model) {
            warnOnce("mesh:" + name, "Render: no Mesh named '" + name + "' in the catalogues (assets/*.json); drawing a grey box instead");
            meshes[name] = MeshLods{};
            return &placeholder;
        }
        MeshLods& lods = meshes[name] = uploadLods(buildMeshData(*model, kFineSegments), buildMeshData(*model, kCoarseSegments),
                                                   buildMeshData(*model, kTinySegments), model->unlit);
        for (const MeshPart& part : model->parts) {
            const Vec3 half = part.size * 0.5f;
            if (part.shape == "sphere") lods.roundRadius = std::max({lods.roundRadius, half.x, half.y, half.z});
            else if (part.shape != "box") lods.roundRadius = std::max({lods.roundRadius, half.x, half.z});
        }
        return &lods;
    }

    GLuint picture(const Sprite* sprite) {
        if (auto it = pictures.find(sprite); it != pictures.end()) return it->second;
        int w = std::clamp(sprite->width, 1, 512), h = std::clamp(sprite->height, 1, 512);
        GLuint t = 0;
        if (!sprite->file.empty()) {
            std::string path = (content().contentDir() / sprite->file).string();
            int fw = 0, fh = 0, channels = 0;
            if (unsigned char* px = stbi_load(path.c_str(), &fw, &fh, &channels, 4)) {
                t = uploadTexture(fw, fh, px);
                stbi_image_free(px);
            } else {
                warnOnce("picture:" + sprite->name, "Render: the picture '" + sprite->file + "' of sprite '" + sprite->name +
                                                        "' cannot be read (" + stbi_failure_reason() + "); showing a placeholder");
            }
        } else if (!sprite->shape.empty()) {
            t = uploadTexture(w, h, rasterizeSpriteShape(sprite->shape, w, h).data());
            if (!isSpriteShape(sprite->shape))
                warnOnce("shape:" + sprite->name, "Render: sprite '" + sprite->name + "' names the unknown shape '" + sprite->shape + "'; showing a placeholder");
        } else {
            warnOnce("picture:" + sprite->name, "Render: sprite '" + sprite->name + "' has no picture (give it a \"file\" or a \"shape\"); showing a placeholder");
        }
        if (!t) t = uploadTexture(16, 16, placeholderPicture(16, 16).data(), false);
        return pictures[sprite] = t;
    }

    // --- flat quads --------------------------------------------------------------------------------------

    void flushFlat(const Mat4& transform) {
        if (flat.empty()) return;
        if (gathering) {
            batches.push_back(FlatBatch{flatTexture, static_cast<GLint>(gathered.size()), static_cast<GLsizei>(flat.size()), flashes.size()});
            gathered.insert(gathered.end(), flat.begin(), flat.end());
            flat.clear();
            return;
        }
        useFlatProgram(flatTexture, transform, tint);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)), flat.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flat.size()));
        flat.clear();
    }

    void useFlatProgram(GLuint texture, const Mat4& transform, const Tint& t) {
        if (texture == white) {
            glUseProgram(solidProgram);
            glUniformMatrix4fv(uSolidTransform, 1, GL_FALSE, &transform[0][0]);
            t.set(uSolidTint);
        } else {
            glUseProgram(flatProgram);
            glUniformMatrix4fv(uTransform, 1, GL_FALSE, &transform[0][0]);
            glUniform1i(uTexture, 0);
            t.set(uFlatTint);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }

    /// The tint of everything drawn before the gathered widgets: all the flashes.
    Tint finishGathering(const Mat4& transform) {
        flushFlat(transform);
        gathering = false;
        flatTexture = 0;
        Tint all;
        for (auto it = flashes.rbegin(); it != flashes.rend(); ++it) all = it->then(all);
        return all;
    }

    void drawGathered(const Mat4& transform) {
        if (!batches.empty()) {
            // Each batch is tinted by the flashes after it: the suffixes of the list, composed from its end.
            std::vector<Tint> after(flashes.size() + 1);
            for (size_t i = flashes.size(); i-- > 0;) after[i] = flashes[i].then(after[i + 1]);
            glBindVertexArray(flatVao);
            glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gathered.size() * sizeof(FlatVertex)), gathered.data(), GL_STREAM_DRAW);
            for (const FlatBatch& b : batches) {
                useFlatProgram(b.texture, transform, after[b.flashesBefore]);
                glDrawArrays(GL_TRIANGLES, b.first, b.count);
            }
        }
        batches.clear();
        gathered.clear();
        flashes.clear();
    }

    void useTexture(GLuint texture, const Mat4& transform) {
        if (texture != flatTexture) {
            flushFlat(transform);
            flatTexture = texture;
        }
    }

    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 uv, Color ca, Color cb, Color cc, Color cd) {
        // a bottom-left, b bottom-right, c top-right, d top-left; uv = (u0, v0 top, u1, v1 bottom)
        FlatVertex va{a.x, a.y, a.z, uv.x, uv.w, ca.r, ca.g, ca.b, ca.a}, vb{b.x, b.y, b.z, uv.z, uv.w, cb.r, cb.g, cb.b, cb.a},
            vc{c.x, c.y, c.z, uv.z, uv.y, cc.r, cc.g, cc.b, cc.a}, vd{d.x, d.y, d.z, uv.x, uv.y, cd.r, cd.g, cd.b, cd.a};
        flat.insert(flat.end(), {va, vb, vc, va, vc, vd});
    }

    void rect(UiRect r, Color c, Vec4 uv = Vec4(0, 0, 1, 1)) {
        Vec2 lo = r.min, hi = r.max();
        if (gathering && flatTexture == white && coversCanvas(lo, hi)) {
            // What is gathered so far lies under the flash; what comes after lies over it.
            flushFlat(Mat4(1));
            flashes.push_back(Tint::of(c));
            return;
        }
        if (foldIntoLastRect(lo, hi, c)) return;
        quad(Vec3(lo, 0), Vec3(hi.x, lo.y, 0), Vec3(hi, 0), Vec3(lo.x, hi.y, 0), uv, c, c, c, c);
    }

    /// Whether a rectangle (canvas units) covers every pixel of the canvas.
    bool coversCanvas(Vec2 lo, Vec2 hi) const {
        Vec2 a = lo * pixelsPerUnit, b = hi * pixelsPerUnit;
        return a.x < 0.5f && a.y < 0.5f && b.x > canvasPixels.x - 0.5f && b.y > canvasPixels.y - 0.5f;
    }

    /// A plain rectangle over the same area as the plain one just before it (full-screen flashes and shades
    /// stacked up) becomes one blend of both: the same picture (to rounding) for half the pixels shaded, which
    /// on a software renderer is most of a frame's cost.
    bool foldIntoLastRect(Vec2 lo, Vec2 hi, Color c) {
        if (flatTexture != white || flat.size() < 6) return false;
        FlatVertex* q = &flat[flat.size() - 6];
        const FlatVertex& a = q[0];
        if (a.x != lo.x || a.y != lo.y || q[2].x != hi.x || q[2].y != hi.y || q[1].x != hi.x || q[1].y != lo.y ||
            q[5].x != lo.x || q[5].y != hi.y || a.z != 0 || q[2].z != 0 || q[1].z != 0 || q[5].z != 0)
            return false;
        for (int i = 1; i < 6; ++i)
            if (q[i].r != a.r || q[i].g != a.g || q[i].b != a.b || q[i].a != a.a) return false;
        // Over dst, first a (alpha p) then c (alpha s): dst (1-p)(1-s) + a p (1-s) + c s, one blend of alpha A.
        const float p = a.a, s = c.a, alpha = 1 - (1 - p) * (1 - s);
        if (alpha <= 0) return true;
        auto mixed = [&](float under, float over) { return (under * p * (1 - s) + over * s) / alpha; };
        const float r = mixed(a.r, c.r), g = mixed(a.g, c.g), b = mixed(a.b, c.b);
        for (int i = 0; i < 6; ++i) q[i].r = r, q[i].g = g, q[i].b = b, q[i].a = alpha;
        return true;
    }

    // --- scene -------------------------------------------------------------------------------------------

    // Meshes wholly outside the view are left out: software rendering would still transform every vertex.
    // An outline covers its object's meshes and those of its children (a figure's limbs hang from its body).
    // `pixelWorld`: the world size of a canvas pixel at distance 1; `pxPerScreen`: framebuffer pixels per canvas pixel.
    void collect(GameObject& object, Vec3 cameraPos, float pixelWorld, float pxPerScreen, const Frustum& view, std::vector<MeshItem>& items,
                 std::vector<const ParticleEffect*>& effects, const Outline* inherited = nullptr) {
        if (!object.activeInHierarchy()) return;
        const Outline* outline = inherited;
        for (Component* c : object.components())
            if (auto* o = dynamic_cast<Outline*>(c); o && o->isActiveAndEnabled()) outline = o;
        for (Component* c : object.components()) {
            if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
                if (!r->isActiveAndEnabled() || r->mesh.empty()) continue;
                MeshItem item;
                const MeshLods* lods = mesh(r->mesh);
                item.model = object.transform().localToWorldMatrix();
                const Material* m = r->material.get();
                item.color = m ? m->color : Color{0.7f, 0.7f, 0.7f, 1};
                item.translucent = item.color.a < kOpaqueAlpha || lods->translucentParts;
                item.distance = glm::length(object.transform().position() - cameraPos);
                float scale = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])), glm::length(Vec3(item.model[2]))});
                float reach = lods->radius * scale;
                // Outlines swell a hull by a few pixels; a margin keeps them from popping at the edges.
                const Vec3 centre(item.model * Vec4(lods->centre, 1));
                if (view.outside(centre, reach * 1.1f + 0.5f)) continue;
                item.fogged = glm::length(centre - cameraPos) + reach * 1.1f > kFogStart;
                float pixels = reach / (std::max(item.distance, 1e-3f) * pixelWorld);
                const float roundPixels = lods->roundRadius * scale / (std::max(item.distance, 1e-3f) * pixelWorld) * pxPerScreen;
                item.mesh = roundPixels < kTinyBelowPixels ? &lods->tiny : pixels < kCoarseBelowPixels ? &lods->coarse : &lods->fine;
                if (outline && outline->color.a > 0.01f && outline->width > 0) {
                    item.outline = outline->color;
                    item.outlineWidth = outline->width * pixelWorld * std::max(item.distance, 1.0f);
                }
                items.push_back(item);
            } else if (auto* p = dynamic_cast<ParticleEffect*>(c)) {
                if (p->isActiveAndEnabled() && p->isPlaying()) effects.push_back(p);
            }
        }
        for (Transform* child : object.transform().children())
            collect(child->gameObject(), cameraPos, pixelWorld, pxPerScreen, view, items, effects, outline);
    }

    void drawMesh(const MeshItem& item, Color color, float inflate) {
        const MeshProgram& p = item.mesh->unlit || inflate > 0 ? plainProgram : item.fogged ? foggedProgram : litProgram;
        if (meshProgram != &p) {
            glUseProgram(p.id);
            meshProgram = &p;
        }
        glUniformMatrix4fv(p.uModel, 1, GL_FALSE, &item.model[0][0]);
        // Normals follow the inverse transpose (scaled objects keep their shading); once per draw, not per vertex.
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(p.uNormalMatrix, 1, GL_FALSE, &normal[0][0]);
        glUniform4f(p.uColor, color.r, color.g, color.b, color.a);
        glUniform1f(p.uInflate, inflate);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    }

    void particles(const std::vector<const ParticleEffect*>& effects, const Mat4& viewProj, Vec3 right, Vec3 up,
                   double worldTime, RenderStats& stats) {
        const Tint kept = tint;
        for (int pass = 0; pass < 2; ++pass) {
            bool additive = pass == 1;
            glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            tint = additive ? kept.additive() : kept;
            useTexture(dot, viewProj);
            for (const ParticleEffect* e : effects) {
                std::string why;
                const auto* look = dynamic_cast<const ParticleLook*>(content().lookupAsset(ParticleLook::kAssetKind, e->gameObject().name(), why));
                static const ParticleLook fallback;
                if (!look) look = &fallback;
                if (look->additive != additive) continue;
                const Transform& t = e->gameObject().transform();
                Vec3 origin = t.position(), axis = t.up();
                Vec3 side = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, Vec3(0, 1, 0))) : Vec3(1, 0, 0);
                Vec3 side2 = glm::cross(axis, side);
                float now = static_cast<float>(e->time());
                float life = std::max(e->lifetime, 0.15f);
                float emitEnd = e->isEmitting() ? now : std::min(now, e->duration);
                float rate = std::max(look->rate, 1.0f);
                int last = std::min(static_cast<int>(emitEnd * rate), 4000);
                int first = std::max(0, static_cast<int>((now - life) * rate));
                first = std::max(first, last - 240);
                // Seeded by what the effect is and when it started, so the same run draws the same sparks.
                const auto startMs = static_cast<uint64_t>(std::llround((worldTime - e->time()) * 1000.0));
                uint64_t seed = std::hash<std::string>{}(e->gameObject().name()) ^ (startMs * 0x9E3779B97F4A7C15ull);
                for (int i = first; i <= last; ++i) {
                    float born = static_cast<float>(i) / rate, age = now - born;
                    if (age < 0 || age > life) continue;
                    float k = age / life;
                    float cosA = std::cos(look->spread * kDegToRad);
                    float z = 1 - unitOf(hashOf(seed, static_cast<uint32_t>(i * 3))) * (1 - cosA);
                    float phi = unitOf(hashOf(seed, static_cast<uint32_t>(i * 3 + 1))) * 2 * kPi;
                    float r = std::sqrt(std::max(0.0f, 1 - z * z));
                    Vec3 dir = axis * z + side * (r * std::cos(phi)) + side2 * (r * std::sin(phi));
                    float speed = look->speed * (0.5f + unitOf(hashOf(seed, static_cast<uint32_t>(i * 3 + 2))));
                    Vec3 p = origin + dir * speed * age + Vec3(0, 0.5f * look->gravity * age * age, 0);
                    float s = (look->size + (look->endSize - look->size) * k) * 0.5f;
                    Color c{look->color.r + (look->endColor.r - look->color.r) * k, look->color.g + (look->endColor.g - look->color.g) * k,
                            look->color.b + (look->endColor.b - look->color.b) * k, look->color.a + (look->endColor.a - look->color.a) * k};
                    Vec3 rx = right * s, uy = up * s;
                    if (look->ground) {
                        // Just above the ground, so it is not lost in it; turned by the particle's own draw.
                        p.y = kGroundMarkHeight;
                        float turn = unitOf(hashOf(seed, static_cast<uint32_t>(i * 3 + 1))) * 2 * kPi;
                        rx = Vec3(std::cos(turn), 0, std::sin(turn)) * s;
                        uy = Vec3(-std::sin(turn), 0, std::cos(turn)) * s;
                    }
                    quad(p - rx - uy, p + rx - uy, p + rx + uy, p - rx + uy, Vec4(0, 0, 1, 1), c, c, c, c);
                    ++stats.particles;
                }
            }
            if (additive && !kept.isNone() && !flat.empty()) {
                // Added colour saturates at white, and the flashes would have dimmed that white: so what the
                // sparks cover is held to the tinted white.
                std::vector<FlatVertex> sparks = flat;
                flushFlat(viewProj);
                flat = std::move(sparks);
                tint = kept.brightest();
                glBlendEquation(GL_MIN);
                flushFlat(viewProj);
                glBlendEquation(GL_FUNC_ADD);
            }
            flushFlat(viewProj);
        }
        tint = kept;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // --- widgets -----------------------------------------------------------------------------------------

    GLuint panel(const Sprite* sprite, UiRect r, float pxPerScreen) {
        // Sizes rounded to 8 pixels: a panel that grows a little reuses its picture.
        int w = std::clamp((static_cast<int>(r.size.x * pxPerScreen) + 7) / 8 * 8, 8, 1024);
        int h = std::clamp((static_cast<int>(r.size.y * pxPerScreen) + 7) / 8 * 8, 8, 1024);
        auto key = std::make_tuple(sprite, w, h);
        if (auto it = panels.find(key); it != panels.end()) return it->second;
        return panels[key] = uploadTexture(w, h, rasterizeSpriteShape(sprite->shape, w, h).data());
    }

    void drawImage(const Image& image, UiRect r, Color c, const Mat4& ortho, float pxPerScreen) {
        const Sprite* sprite = image.sprite();
        // A plain rectangle fills its whole rectangle: its picture's soft border, stretched, would show as a frame.
        const bool drawn = sprite && sprite->file.empty();
        GLuint tex = !sprite || (drawn && sprite->shape == "rect") ? white
                     : drawn && sprite->shape == "rounded"        ? panel(sprite, r, pxPerScreen)
                                                                  : picture(sprite);
        useTexture(tex, ortho);
        if (image.preserveAspect() && image.sprite() && image.sprite()->height > 0) {
            float aspect = static_cast<float>(image.sprite()->width) / static_cast<float>(image.sprite()->height);
            Vec2 size = r.size;
            if (size.x / std::max(size.y, 1e-3f) > aspect) size.x = size.y * aspect;
            else size.y = size.x / aspect;
            r = UiRect{r.center() - size * 0.5f, size};
        }
        if (image.type() != Image::Type::Filled || image.fillAmount() >= 1) {
            rect(r, c);
            return;
        }
        float f = image.fillAmount();
        if (f <= 0) return;
        if (image.fillMethod() == Image::FillMethod::Horizontal || image.fillMethod() == Image::FillMethod::Vertical) {
            bool horizontal = image.fillMethod() == Image::FillMethod::Horizontal;
            bool fromMax = image.fillOrigin() == 1;
            UiRect part = r;
            Vec4 uv(0, 0, 1, 1);
            if (horizontal) {
                part.size.x = r.size.x * f;
                if (fromMax) part.min.x = r.max().x - part.size.x, uv.x = 1 - f;
                else uv.z = f;
            } else {
                part.size.y = r.size.y * f;
                if (fromMax) part.min.y = r.max().y - part.size.y, uv.w = f;
                else uv.y = 1 - f;
            }
            rect(part, c, uv);
            return;
        }
        // Radial fills: a fan from the centre, starting at the origin edge (bottom, right, top, left).
        Vec2 centre = r.center();
        float start = kPi * 1.5f - static_cast<float>(image.fillOrigin()) * kPi * 0.5f;
        float sweep = 2 * kPi * f * (image.fillClockwise() ? -1.0f : 1.0f);
        int steps = std::max(4, static_cast<int>(64 * f));
        auto at = [&](float a) {
            Vec2 d(std::cos(a), std::sin(a));
            float scale = 1.0f / std::max(std::abs(d.x), std::abs(d.y));  // out to the square's edge
            Vec2 p = centre + d * scale * r.size * 0.5f;
            return p;
        };
        auto uvOf = [&](Vec2 p) { return Vec2((p.x - r.min.x) / r.size.x, 1 - (p.y - r.min.y) / r.size.y); };
        for (int i = 0; i < steps; ++i) {
            Vec2 p0 = at(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
            Vec2 p1 = at(start + sweep * static_cast<float>(i + 1) / static_cast<float>(steps));
            Vec2 uc = uvOf(centre), u0 = uvOf(p0), u1 = uvOf(p1);
            flat.push_back({centre.x, centre.y, 0, uc.x, uc.y, c.r, c.g, c.b, c.a});
            flat.push_back({p0.x, p0.y, 0, u0.x, u0.y, c.r, c.g, c.b, c.a});
            flat.push_back({p1.x, p1.y, 0, u1.x, u1.y, c.r, c.g, c.b, c.a});
        }
    }

    TextPainter* textPainter() {
        if (!painterTried) {
            painterTried = true;
            std::string error;
            painter = TextPainter::create(error);
            if (!painter) logWarning(error);
        }
        return painter.get();
    }

    void drawText(std::string_view text, bool rich, int fontSize, TextAnchor alignment, Color color, float alpha,
                  UiRect r, float canvasScale, float pixelsPerCanvas, const Mat4& ortho, RenderStats& stats) {
        TextPainter* p = textPainter();
        if (!p || text.empty() || r.size.x <= 0) return;
        float pxPerScreen = pixelsPerCanvas;
        int boxW = std::max(1, static_cast<int>(std::lround(r.size.x * pxPerScreen)));
        int boxH = std::max(1, static_cast<int>(std::lround(r.size.y * pxPerScreen)));
        char keyHead[160];
        std::snprintf(keyHead, sizeof keyHead, "%d|%d|%d|%d|%d|%.3f|%.3f|%.3f|%.3f|%.4f|", fontSize, boxW, boxH,
                      static_cast<int>(alignment), rich ? 1 : 0, color.r, color.g, color.b, color.a, canvasScale * pxPerScreen);
        std::string key = std::string(keyHead) + std::string(text);
        TextEntry& e = texts[key];
        if (!e.texture) {
            e.picture = p->paint(parseRichText(text, static_cast<float>(fontSize), rich), color, canvasScale * pxPerScreen, boxW, boxH, alignment);
            if (e.picture.rgba.empty()) return;
            e.texture = uploadTexture(e.picture.width, e.picture.height, e.picture.rgba.data());
        }
        e.lastUsed = frame;
        useTexture(e.texture, ortho);
        UiRect shown = placeTextPicture(e.picture, r, pxPerScreen);
        rect(shown, Color{1, 1, 1, alpha});
        ++stats.texts;
    }

    // `frame` is the object's own layout frame, folded down from the canvas as the tree is walked.
    void widgets(GameObject& object, const ui_layout::Frame& frame, GroupState parent, float canvasScale, float pxPerScreen,
                 const Mat4& ortho, RenderStats& stats) {
        if (!object.activeInHierarchy()) return;
        GroupState group = applyGroups(parent, object);
        bool pressed = false;
        for (Component* c : object.components())
            if (auto* b = dynamic_cast<Selectable*>(c); b && b->isPressed()) pressed = true;
        for (Component* c : object.components()) {
            auto* g = dynamic_cast<Graphic*>(c);
            // Objects without a rectangle of their own stretch over their parent, as layout places them.
            if (!g || !g->isActiveAndEnabled()) continue;
            Color color = g->color();
            color.a *= group.alpha;
            if (pressed) color = Color{color.r * 0.75f, color.g * 0.75f, color.b * 0.75f, color.a};
            if (color.a < 0.004f) continue;
            UiRect r = frame.screenRect();
            if (auto* image = dynamic_cast<Image*>(g)) {
                drawImage(*image, r, color, ortho, pxPerScreen);
                ++stats.widgets;
            } else if (auto* text = dynamic_cast<Text*>(g)) {
                Color base = g->color();
                if (pressed) base = Color{base.r * 0.75f, base.g * 0.75f, base.b * 0.75f, base.a};
                drawText(text->text(), text->richText(), text->fontSize(), text->alignment(), base, group.alpha, r,
                         canvasScale, pxPerScreen, ortho, stats);
                ++stats.widgets;
            }
        }
        for (Transform* child : object.transform().children()) {
            GameObject& c = child->gameObject();
            if (c.activeSelf()) widgets(c, ui_layout::childFrame(frame, c), group, canvasScale, pxPerScreen, ortho, stats);
        }
    }

    void overlays(const OverlayView& o, float pxPerScreen, const Mat4& ortho, RenderStats& stats) {
        auto label = [&](const std::string& s, int size, UiRect r, Color c, TextAnchor a = TextAnchor::MiddleCenter) {
            drawText(s, true, size, a, c, 1, r, 1, pxPerScreen, ortho, stats);
        };
        if (o.banner) {
            useTexture(white, ortho);
            rect(OverlayLayout::bannerArea(), Color{0.12f, 0.12f, 0.14f, 0.92f});
            label("Banner advert", 30, OverlayLayout::bannerArea(), Color{0.8f, 0.8f, 0.8f, 1});
        }
        if (o.advert) {
            useTexture(white, ortho);
            rect(UiRect{Vec2(0, 0), Vec2(750, 1334)}, Color{0.05f, 0.05f, 0.08f, 0.94f});
            rect(UiRect{Vec2(75, 420), Vec2(600, 500)}, Color{0.95f, 0.75f, 0.2f, 1});
            UiRect close = OverlayLayout::closeButton();
            rect(close, Color{0.85f, 0.85f, 0.85f, 1});
            label(o.rewarded ? "<b>Rewarded video</b>" : "<b>Advert</b>", 56, UiRect{Vec2(75, 760), Vec2(600, 120)}, Color{0.1f, 0.1f, 0.1f, 1});
            label("Test advert: " + o.placement, 32, UiRect{Vec2(75, 640), Vec2(600, 100)}, Color{0.15f, 0.15f, 0.15f, 1});
            int left = static_cast<int>(std::ceil(std::max(o.secondsLeft, 0.0)));
            label((o.rewarded ? "Reward in " : "Ends in ") + std::to_string(left), 40, UiRect{Vec2(75, 500), Vec2(600, 100)}, Color{0.1f, 0.1f, 0.1f, 1});
            label("<b>X</b>", 56, close, Color{0.1f, 0.1f, 0.1f, 1});
            if (o.rewarded) label("closing early gives no reward", 26, UiRect{Vec2(300, close.min.y - 70), Vec2(430, 60)}, Color{0.85f, 0.85f, 0.85f, 1}, TextAnchor::MiddleRight);
        }
        if (o.noticeAlpha > 0 && !o.notice.empty()) {
            useTexture(white, ortho);
            UiRect box{Vec2(75, 200), Vec2(600, 110)};
            rect(box, Color{0.1f, 0.1f, 0.1f, 0.85f * o.noticeAlpha});
            drawText(o.notice, true, 28, TextAnchor::MiddleCenter, Color{1, 1, 1, 1}, o.noticeAlpha,
                     UiRect{box.min + Vec2(20, 0), box.size - Vec2(40, 0)}, 1, pxPerScreen, ortho, stats);
        }
    }

    void evictTexts() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > 120) {
                glDeleteTextures(1, &it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    Impl& m = *r->impl_;
    bool meshes = m.foggedProgram.create("#define LIT\n#define FOG\n", error) && m.litProgram.create("#define LIT\n", error) &&
                  m.plainProgram.create("", error);
    m.flatProgram = meshes ? link(kFlatVertex, kFlatFragment, error) : 0;
    m.solidProgram = m.flatProgram ? link(kFlatVertex, kSolidFragment, error) : 0;
    if (!m.flatProgram || !m.solidProgram) return nullptr;
    m.uSolidTransform = glGetUniformLocation(m.solidProgram, "uTransform");
    m.uTransform = glGetUniformLocation(m.flatProgram, "uTransform");
    m.uTexture = glGetUniformLocation(m.flatProgram, "uTexture");
    m.uFlatTint = glGetUniformLocation(m.flatProgram, "uTint");
    m.uSolidTint = glGetUniformLocation(m.solidProgram, "uTint");
    glGenVertexArrays(1, &m.flatVao);
    glBindVertexArray(m.flatVao);
    glGenBuffers(1, &m.flatVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.flatVbo);
    const GLsizei stride = sizeof(FlatVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    m.white = uploadTexture(1, 1, whitePixel);
    std::vector<uint8_t> dot(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = glm::length(Vec2(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f)) / 15.5f;
            dot[static_cast<size_t>(y * 32 + x) * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(1 - d, 0.0f, 1.0f) * std::clamp(1 - d, 0.0f, 1.0f) * 255));
        }
    m.dot = uploadTexture(32, 32, dot.data());
    MeshData box = placeholderMeshData();
    m.placeholder = m.uploadLods(box, box, box, false);
    if (glGetError() != GL_NO_ERROR) {
        error = "Render: the OpenGL context refused the renderer's set-up";
        return nullptr;
    }
    return r;
}

void Renderer::draw(Runtime& rt, const Letterbox& box, const OverlayView& overlay) {
    Impl& m = *impl_;
    stats_ = RenderStats{};
    ++m.frame;
    Vec4 vp = box.viewport();
    int fbW = static_cast<int>(box.window.x), fbH = static_cast<int>(box.window.y);
    glViewport(0, 0, fbW, fbH);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The canvas's rectangle, in GL's bottom-left framebuffer coordinates.
    GLint vx = static_cast<GLint>(std::lround(vp.x)), vw = static_cast<GLint>(std::lround(vp.z)), vh = static_cast<GLint>(std::lround(vp.w));
    GLint vy = fbH - static_cast<GLint>(std::lround(vp.y)) - vh;
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    float screenW = static_cast<float>(Screen::current().width()), screenH = static_cast<float>(Screen::current().height());
    Mat4 ortho = glm::ortho(0.0f, screenW, 0.0f, screenH, -1.0f, 1.0f);
    float pxPerScreen = vp.z / screenW;

    // The canvases in their order, then the front end's overlays: gathered first, drawn over the scene last.
    m.canvasPixels = Vec2(static_cast<float>(vw), static_cast<float>(vh));
    m.pixelsPerUnit = Vec2(static_cast<float>(vw) / screenW, static_cast<float>(vh) / screenH);
    m.gathering = true;
    std::vector<Canvas*> canvases = Canvas::rootCanvases();
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled()) continue;
        Vec2 ref = canvas->referenceResolution();
        float match = canvas->matchWidthOrHeight();
        float canvasScale = std::exp2((1 - match) * std::log2(screenW / ref.x) + match * std::log2(screenH / ref.y));
        GroupState above = groupStateOf(canvas->gameObject());
        m.widgets(canvas->gameObject(), ui_layout::canvasFrame(*canvas), above, canvasScale, pxPerScreen, ortho, stats_);
        m.flushFlat(ortho);
    }
    m.overlays(overlay, pxPerScreen, ortho, stats_);
    m.tint = m.finishGathering(ortho);
    stats_.flashes = static_cast<int>(m.flashes.size());

    // Sky: a gradient from the haze at the horizon to blue overhead (opaque: no blending). With a camera it is
    // drawn after the opaque meshes at the far plane, so only the pixels they leave open are shaded.
    auto sky = [&](bool behindMeshes) {
        glDisable(GL_BLEND);
        m.useTexture(m.white, ortho);
        Color haze{kFogColor.x, kFogColor.y, kFogColor.z, 1};
        const float z = behindMeshes ? -0.9999f : 0.0f;  // the ortho projection turns z = -1 into the far plane
        m.quad(Vec3(0, 0, z), Vec3(screenW, 0, z), Vec3(screenW, screenH, z), Vec3(0, screenH, z), Vec4(0, 0, 1, 1), haze, haze, kSkyTop, kSkyTop);
        m.flushFlat(ortho);
        glEnable(GL_BLEND);
    };
    glDisable(GL_DEPTH_TEST);
    Camera* cam = Camera::main();
    if (!cam) sky(false);

    if (cam) {
        const Transform& ct = cam->transform();
        Vec3 camPos = ct.position();
        Mat4 viewLh = inverse(trs(camPos, ct.rotation(), Vec3(1)));
        Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * viewLh;
        float aspect = screenW / screenH;
        Mat4 proj = cam->orthographic()
                        ? glm::ortho(-cam->orthographicSize() * aspect, cam->orthographicSize() * aspect, -cam->orthographicSize(),
                                     cam->orthographicSize(), cam->nearClipPlane(), cam->farClipPlane())
                        : glm::perspective(cam->fieldOfView() * kDegToRad, aspect, cam->nearClipPlane(), cam->farClipPlane());
        Mat4 viewProj = proj * view;
        float pixelWorld = 2 * std::tan(cam->fieldOfView() * kDegToRad * 0.5f) / screenH;
        std::vector<MeshItem> items;
        std::vector<const ParticleEffect*> effects;
        const Frustum frustum(viewProj);
        for (GameObject* root : rt.world().roots()) m.collect(*root, camPos, pixelWorld, pxPerScreen, frustum, items, effects);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        // The view mirrors z to go from the world's left-handed axes to GL's, which turns windings around.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        m.plainProgram.setView(viewProj, camPos, m.tint);
        m.litProgram.setView(viewProj, camPos, m.tint);
        m.foggedProgram.setView(viewProj, camPos, m.tint);
        m.meshProgram = &m.litProgram;
        // Opaque meshes need no blending: a software renderer then writes each pixel without reading it.
        std::vector<const MeshItem*> transparent;
        glDisable(GL_BLEND);
        for (const MeshItem& item : items) {
            if (item.translucent) {
                transparent.push_back(&item);
                continue;
            }
            m.drawMesh(item, item.color, 0);
            ++stats_.meshDraws;
        }
        glEnable(GL_BLEND);
        glCullFace(GL_FRONT);
        for (const MeshItem& item : items) {
            if (item.outlineWidth <= 0) continue;
            m.drawMesh(item, item.outline, item.outlineWidth);
            ++stats_.outlineDraws;
        }
        glCullFace(GL_BACK);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        sky(true);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        m.meshProgram = nullptr;
        std::sort(transparent.begin(), transparent.end(), [](auto* a, auto* b) { return a->distance > b->distance; });
        for (const MeshItem* item : transparent) {
            m.drawMesh(*item, item->color, 0);
            ++stats_.meshDraws;
        }
        glDisable(GL_CULL_FACE);
        Vec3 right = ct.right(), up = ct.up();
        m.particles(effects, viewProj, right, up, rt.clock().time(), stats_);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }

    m.drawGathered(ortho);
    m.evictTexts();
    glDisable(GL_SCISSOR_TEST);
}

std::vector<uint8_t> Renderer::readPixels(int width, int height) const {
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's rows run from the bottom.
    std::vector<uint8_t> flipped(px.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &px[static_cast<size_t>(height - 1 - y) * row], row);
    // The picture is opaque whatever blending left in the framebuffer's alpha.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "Screenshot: nothing to write to " + file;
        return false;
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "Screenshot: cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace fp
