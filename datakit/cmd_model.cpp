// datakit model: turns a model description (a small text file, see demo/models/README.md) into
// the render-object files the game loads: "testmodel<name>_base.dat" with one
// "testmodel<name>_<anim>.dat" per animation, or the map file "testmap_<name>.dat".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "engine/model/primitive_mesh.h"
#include "engine/model/render_object.h"
#include "io/atomic_file.h"
#include "io/binary_archive.h"
#include "world/map/height_grid.h"

namespace datakit {
namespace {

// Compiles a line-based model description into render-object files. Parser turns the text into a
// Description, a flat list of models that name their parents; BuildObject then builds the model
// tree from it, once for the base or map file and once more for each animation. RunModel keeps all
// built objects in memory and writes them only after the last one is built. Parse errors travel as
// ParseError and are reported by RunModel, while failures in building or writing leave it as
// std::runtime_error. Statements depend on order: the header comes first, and parents, animations
// and grounds must stand above the lines that refer to them.
constexpr const char* kName = "model";
constexpr int32_t kMaxFrames = 1000;
constexpr int32_t kMaxGroundCells = 64 * 64;

const char* kUsage =
    "usage: datakit model IN OUTDIR\n"
    "\n"
    "Reads the model description IN and writes, into the folder OUTDIR, the files the game loads:\n"
    "for 'object NAME' testmodelNAME_base.dat and one testmodelNAME_ANIM.dat per animation,\n"
    "for 'map NAME' testmap_NAME.dat with its height map. demo/models/README.md describes the\n"
    "format. Nothing is written when the description has an error.\n";

// A line's error: "FILE:LINE: message".
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Pose {
    yf::math::Vector3 t;
    yf::math::Vector3 r;
    yf::math::Vector3 s{1, 1, 1};
};

// A key's pose: only the parts it names replace the base pose.
struct Key {
    int32_t frame = 0;
    // Flags are needed because no value can mean "not given": a translation of 0 0 0 is a valid
    // key that moves the model away from its base position.
    bool hasT = false, hasR = false, hasS = false;
    Pose pose;
};

struct Primitive {
    enum Kind { Box, Cylinder, Plane, Ground } kind = Box;
    // A box uses a, b, c as width, height, depth; a cylinder a as radius and b as height; a plane
    // a as width and c as depth; a ground only a, as its cell size.
    float a = 0, b = 0, c = 0; // sizes by kind
    int32_t columns = 0, rows = 0, segments = 0;
    std::vector<float> heights; // grounds
    yf::math::Vector3 at, rotate;
    // Packed as AARRGGBB; the default is opaque white.
    uint32_t color = 0xFFFFFFFFu;
    std::string texture;
    float tile = 1.0f;
    bool translucent = false;
    bool clamp = false;
};

struct ModelEntry {
    std::string name;
    // Empty for a top model. Otherwise it names a model earlier in the list, which Parser checks
    // and BuildModel relies on to end its recursion.
    std::string parent;
    std::string folder;
    Pose base;
    // Kept in the order of the text, which need not be frame order; SampleKeys sorts them.
    std::map<std::string, std::vector<Key>> keys; // by animation
    std::vector<Primitive> primitives;
};

struct Description {
    bool isMap = false;
    std::string name;
    std::vector<std::pair<std::string, int32_t>> anims; // declared order
    std::vector<ModelEntry> models;
    int32_t heightMapModel = -1; // model and primitive of the ground that is the height map
    int32_t heightMapPrimitive = -1;
};

class Parser {
public:
    Parser(std::string file) : m_file(std::move(file)) {}

    // Can be used once per Parser, since the result is moved out at the end. The first error ends
    // the parse by exception, so a caller never gets half a description.
    Description Parse(std::istream& in) {
        std::string line;
        while (std::getline(in, line)) {
            ++m_line;
            // The comment is cut before the split, so a '#' ends the line even inside a word.
            // Splitting at blanks also drops the carriage return of a file with Windows line ends.
            const size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.erase(hash);
            std::istringstream words(line);
            m_words.clear();
            for (std::string w; words >> w;)
                m_words.push_back(w);
            m_at = 0;
            if (!m_words.empty())
                Statement();
        }
        if (m_d.name.empty())
            throw ParseError(m_file + ": no 'object' or 'map' line");
        if (m_d.models.empty())
            throw ParseError(m_file + ": no model");
        // m_d is a member, so without the move the whole description would be copied.
        return std::move(m_d);
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw ParseError(m_file + ":" + std::to_string(m_line) + ": " + message);
    }
    bool More() const { return m_at < m_words.size(); }
    // Takes the next word and steps past it; what is only the noun for the error message. The
    // other readers get their words through here, so a line that is too short fails with the name
    // of the missing part.
    std::string Word(const char* what) {
        if (!More())
            Fail(std::string("missing ") + what);
        return m_words[m_at++];
    }
    float Number(const char* what) {
        const std::string w = Word(what);
        char* end = nullptr;
        const float v = std::strtof(w.c_str(), &end);
        // The whole word must be a number: "1.5x" stops strtof at the x and is refused. Infinity
        // and NaN, which strtof accepts as words, are refused too, so no such value gets into a
        // mesh or matrix.
        if (end == w.c_str() || *end != '\0' || !std::isfinite(v))
            Fail(std::string("'") + w + "' is not a number (" + what + ")");
        return v;
    }
    int32_t Integer(const char* what, int32_t low, int32_t high) {
        const std::string w = Word(what);
        char* end = nullptr;
        const long v = std::strtol(w.c_str(), &end, 10);
        // Both bounds are allowed values. A number too long for a long comes back from strtol as
        // its largest or smallest value, which lies outside the ranges used here and so fails as
        // well.
        if (end == w.c_str() || *end != '\0' || v < low || v > high)
            Fail(std::string("'") + w + "' is not a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + " (" + what + ")");
        return static_cast<int32_t>(v);
    }
    yf::math::Vector3 Vector(const char* what) {
        // Each declarator is finished before the next begins, so the words are taken in the order
        // x, y, z.
        const float x = Number(what), y = Number(what), z = Number(what);
        return {x, y, z};
    }
    // Refuses leftover words, so that an extra or misplaced value is an error and not silently
    // ignored.
    void End() const {
        if (More())
            Fail("unexpected '" + m_words[m_at] + "'");
    }
    // A name that becomes part of a file name or a record: no path characters.
    std::string Name(const char* what) {
        const std::string n = Word(what);
        // Object and animation names are pasted into output paths by RunModel, where a separator
        // would lead to another folder.
        if (n.find_first_of("/\\%") != std::string::npos || n == "." || n == "..")
            Fail(std::string("'") + n + "' cannot be a " + what + " (no '/', '\\' or '%')");
        return n;
    }
    ModelEntry& CurrentModel() {
        if (m_d.models.empty())
            Fail("'" + m_words[0] + "' before the first 'model'");
        return m_d.models.back();
    }
    // Only the newest primitive of the newest model counts: a box after the ground, or a new
    // 'model' line, ends the time in which heights, bump and heightmap can refer to it. The
    // reference is good only until the next primitive or model is added, because the vectors may
    // move their elements.
    Primitive& LastGround() {
        ModelEntry& model = CurrentModel();
        if (model.primitives.empty() || model.primitives.back().kind != Primitive::Ground)
            Fail("'" + m_words[0] + "' must follow a 'ground' of the same model");
        return model.primitives.back();
    }

    // Reads t, r and s in any order up to the end of the line; a part given twice keeps the last
    // value. It uses up all remaining words, so its callers need no End().
    void ReadPose(Key& key) {
        if (!More())
            Fail("a pose needs at least one of t, r, s");
        while (More()) {
            const std::string part = Word("pose");
            if (part == "t") {
                key.pose.t = Vector("translation");
                key.hasT = true;
            } else if (part == "r") {
                key.pose.r = Vector("rotation");
                key.hasR = true;
            } else if (part == "s") {
                const float x = Number("scale");
                // A scale takes one or three numbers, told apart by the next word: "s 2" and "s 2
                // t 0 1 0" scale all axes by 2, while "s 1 2 3" goes on to read y and z.
                if (More() && m_words[m_at] != "t" && m_words[m_at] != "r" && m_words[m_at] != "s") {
                    const float y = Number("scale"), z = Number("scale");
                    key.pose.s = {x, y, z};
                } else {
                    key.pose.s = {x, x, x};
                }
                key.hasS = true;
            } else {
                Fail("unknown pose part '" + part + "' (t, r or s)");
            }
        }
    }

    // Runs to the end of the line, so the sizes that belong to the primitive's kind must have been
    // read before it.
    void MeshOptions(Primitive& p) {
        while (More()) {
            const std::string option = Word("option");
            if (option == "at") {
                p.at = Vector("position");
            } else if (option == "rotate") {
                p.rotate = Vector("rotation");
            } else if (option == "color") {
                const std::string hex = Word("colour");
                char* end = nullptr;
                const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
                if ((hex.size() != 6 && hex.size() != 8) || *end != '\0')
                    Fail("'" + hex + "' is not a colour (RRGGBB or AARRGGBB in hex)");
                // Six digits carry no alpha and get FF: FF0000 becomes 0xFFFF0000. Eight digits
                // keep their own: 80FF0000 stays 0x80FF0000, which BuildMesh then makes
                // translucent.
                p.color = static_cast<uint32_t>(v) | (hex.size() == 6 ? 0xFF000000u : 0u);
            } else if (option == "texture") {
                p.texture = Name("texture");
            } else if (option == "tile") {
                p.tile = Number("tile");
            } else if (option == "translucent") {
                p.translucent = true;
            } else if (option == "clamp") {
                p.clamp = true;
            } else {
                Fail("unknown mesh option '" + option + "'");
            }
        }
    }

    void Statement() {
        const std::string word = Word("statement");
        if (word == "object" || word == "map") {
            // An empty name stands for "no header yet". Words are never empty, so a header always
            // fills it.
            if (!m_d.name.empty())
                Fail("a file describes one object or map");
            m_d.isMap = word == "map";
            m_d.name = Name("name");
            End();
        } else if (m_d.name.empty()) {
            Fail("the file must begin with 'object NAME' or 'map NAME'");
        } else if (word == "anim") {
            if (m_d.isMap)
                Fail("maps have no animations");
            const std::string anim = Name("animation name");
            // Its file would have the same path as the base file, and one would replace the other.
            if (anim == "base")
                Fail("'base' is the base file, not an animation");
            for (const auto& declared : m_d.anims)
                if (declared.first == anim)
                    Fail("animation '" + anim + "' is declared twice");
            m_d.anims.emplace_back(anim, Integer("frame count", 1, kMaxFrames));
            End();
        } else if (word == "folder") {
            // Holds for the models declared after it, until the next 'folder' line; without a name
            // it goes back to no folder. Models declared earlier keep the one they copied.
            m_folder = More() ? Word("folder") : std::string();
            End();
        } else if (word == "model") {
            ModelEntry model;
            model.name = Word("model name");
            model.folder = m_folder;
            // Names must be unique because children find their parent by name; with two of the
            // same name, BuildModel would attach the children to both.
            for (const ModelEntry& m : m_d.models)
                if (m.name == model.name)
                    Fail("model '" + model.name + "' is declared twice");
            if (More()) {
                if (Word("parent") != "parent")
                    Fail("expected 'parent NAME'");
                model.parent = Word("parent name");
                bool known = false;
                // The new model is not in the list yet, so it cannot be its own parent, and a
                // parent can only stand above. That rules out cycles.
                for (const ModelEntry& m : m_d.models)
                    known = known || m.name == model.parent;
                if (!known)
                    Fail("parent '" + model.parent + "' is not declared above");
            }
            End();
            m_d.models.push_back(std::move(model));
        } else if (word == "pose") {
            // Replaces the base pose whole: a second 'pose' line that names only t sets the scale
            // back to 1. Keys take their missing parts from the base when the files are built, so
            // a pose below them still counts.
            Key key;
            ReadPose(key);
            CurrentModel().base = key.pose;
        } else if (word == "key") {
            ModelEntry& model = CurrentModel();
            const std::string anim = Word("animation name");
            // Declared counts are at least 1, so 0 is free to mean "not found".
            int32_t frames = 0;
            for (const auto& declared : m_d.anims)
                if (declared.first == anim)
                    frames = declared.second;
            if (frames == 0)
                Fail("animation '" + anim + "' is not declared with 'anim' above");
            Key key;
            // Frames count from 0: an animation of 30 frames takes keys from 0 to 29.
            key.frame = Integer("frame", 0, frames - 1);
            ReadPose(key);
            std::vector<Key>& keys = model.keys[anim];
            // Two keys on one frame would make SampleKeys divide by a distance of zero between
            // them.
            for (const Key& k : keys)
                if (k.frame == key.frame)
                    Fail("frame " + std::to_string(key.frame) + " of '" + anim + "' has a key already");
            keys.push_back(key);
        } else if (word == "box" || word == "cylinder" || word == "plane" || word == "ground") {
            ModelEntry& model = CurrentModel();
            Primitive p;
            if (word == "box") {
                p.kind = Primitive::Box;
                p.a = Number("width");
                p.b = Number("height");
                p.c = Number("depth");
            } else if (word == "cylinder") {
                p.kind = Primitive::Cylinder;
                p.a = Number("radius");
                p.b = Number("height");
                p.segments = Integer("segments", 3, 64);
            } else if (word == "plane") {
                p.kind = Primitive::Plane;
                p.a = Number("width");
                p.c = Number("depth");
            } else {
                p.kind = Primitive::Ground;
                p.columns = Integer("columns", 1, 64);
                p.rows = Integer("rows", 1, 64);
                if (p.columns * p.rows > kMaxGroundCells)
                    Fail("a ground holds at most 4096 cells");
                p.a = Number("cell size");
                if (!(p.a > 0))
                    Fail("the cell size must be above 0");
                // Heights belong to the corners of the cells, one more than the cells each way: 4
                // columns and 3 rows make 5 * 4 = 20 heights, stored row by row and flat at first.
                p.heights.assign(static_cast<size_t>((p.columns + 1) * (p.rows + 1)), 0.0f);
            }
            MeshOptions(p);
            model.primitives.push_back(std::move(p));
        } else if (word == "heights") {
            Primitive& g = LastGround();
            // Row and column run up to and including rows and columns, since they count corners.
            // The line must give columns + 1 numbers, and it replaces what earlier bumps added to
            // that row.
            const int32_t row = Integer("row", 0, g.rows);
            for (int32_t c = 0; c <= g.columns; ++c)
                g.heights[static_cast<size_t>(row * (g.columns + 1) + c)] = Number("height");
            End();
        } else if (word == "bump") {
            Primitive& g = LastGround();
            const float x = Number("x"), z = Number("z"), radius = Number("radius"),
                        height = Number("height");
            End();
            if (!(radius > 0))
                Fail("the radius must be above 0");
            // The ground is centred on its own origin, so x and z are measured from its middle: 4
            // columns of size 2 put the corners at -4, -2, 0, 2 and 4. Geometry and BuildObject
            // use the same formula, and all three must agree.
            const float originX = -g.a * static_cast<float>(g.columns) / 2,
                        originZ = -g.a * static_cast<float>(g.rows) / 2;
            for (int32_t r = 0; r <= g.rows; ++r) {
                for (int32_t c = 0; c <= g.columns; ++c) {
                    const float dx = originX + g.a * static_cast<float>(c) - x;
                    const float dz = originZ + g.a * static_cast<float>(r) - z;
                    const float d = std::sqrt(dx * dx + dz * dz) / radius;
                    // A smooth cosine hill: full height at the centre, half of it at half the
                    // radius (the cosine is 0 there), and 0 at the rim. It is added, so
                    // overlapping bumps sum up and a negative height digs a hollow.
                    if (d < 1.0f)
                        g.heights[static_cast<size_t>(r * (g.columns + 1) + c)] +=
                            height * 0.5f * (1.0f + std::cos(d * 3.14159265f));
                }
            }
        } else if (word == "heightmap") {
            End();
            if (!m_d.isMap)
                Fail("only maps have a height map");
            LastGround();
            // Kept as indices because both vectors may still grow and move their elements. A later
            // 'heightmap' line replaces this choice.
            m_d.heightMapModel = static_cast<int32_t>(m_d.models.size()) - 1;
            m_d.heightMapPrimitive = static_cast<int32_t>(m_d.models.back().primitives.size()) - 1;
        } else {
            Fail("unknown statement '" + word + "'");
        }
    }

    std::string m_file;
    int32_t m_line = 0;
    std::vector<std::string> m_words;
    size_t m_at = 0;
    std::string m_folder;
    Description m_d;
};

// ---- Building the records ----

float Lerp(float a, float b, float s) {
    return a + (b - a) * s;
}
yf::math::Vector3 Lerp3(const yf::math::Vector3& a, const yf::math::Vector3& b, float s) {
    return {Lerp(a.x, b.x, s), Lerp(a.y, b.y, s), Lerp(a.z, b.z, s)};
}

// Parts the key leaves out come from the base pose, not from the key before it. With r on frame 0
// and only t on frame 10, the rotation therefore runs back to its base value by frame 10.
Pose KeyPose(const Key& key, const Pose& base) {
    Pose p = base;
    if (key.hasT)
        p.t = key.pose.t;
    if (key.hasR)
        p.r = key.pose.r;
    if (key.hasS)
        p.s = key.pose.s;
    return p;
}

// One matrix per frame, keys joined linearly, held before the first and after the last.
std::vector<yf::math::Matrix> SampleKeys(std::vector<Key> keys, const Pose& base, int32_t frames) {
    // keys is a copy, so sorting leaves the description's order alone. It must not be empty, as
    // front() is used below; BuildModel checks that.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.frame < b.frame; });
    std::vector<yf::math::Matrix> out;
    for (int32_t f = 0; f < frames; ++f) {
        size_t next = 0;
        // Stops at the first key after frame f, so keys[next - 1] is the last one at or before it.
        while (next < keys.size() && keys[next].frame <= f)
            ++next;
        Pose p;
        if (next == 0) {
            p = KeyPose(keys.front(), base);
        } else if (next == keys.size()) {
            p = KeyPose(keys.back(), base);
        } else {
            const Pose a = KeyPose(keys[next - 1], base), b = KeyPose(keys[next], base);
            // With keys on frames 10 and 20, frame 14 gives 4 / 10 = 0.4. The divisor is at least
            // 1, because the parser refuses two keys on one frame.
            const float s = static_cast<float>(f - keys[next - 1].frame) /
                            static_cast<float>(keys[next].frame - keys[next - 1].frame);
            p.t = Lerp3(a.t, b.t, s);
            // Rotation is mixed axis by axis as plain numbers, without taking the shorter way
            // round: from 0 to 350 it passes 175 halfway.
            p.r = Lerp3(a.r, b.r, s);
            p.s = Lerp3(a.s, b.s, s);
        }
        out.push_back(yf::PoseMatrix(p.t, p.r, p.s));
    }
    return out;
}

yf::MeshGeometry Geometry(const Primitive& p) {
    switch (p.kind) {
    case Primitive::Box:
        return yf::BuildBox(p.a, p.b, p.c, p.color);
    case Primitive::Cylinder:
        return yf::BuildCylinder(p.a, p.b, p.segments, p.color);
    case Primitive::Plane:
        return yf::BuildPlane(p.a, p.c, p.tile, p.color);
    case Primitive::Ground:
        return yf::BuildGround(p.columns, p.rows, p.a, -p.a * static_cast<float>(p.columns) / 2,
                               -p.a * static_cast<float>(p.rows) / 2, p.heights, p.tile, p.color);
    }
    return {};
}

// The primitive's position and rotation are worked into the vertices here, so the mesh needs no
// matrix of its own and moves with its model.
std::unique_ptr<YFRenderMesh> BuildMesh(const Primitive& p, const std::string& folder) {
    yf::MeshGeometry g = Geometry(p);
    g.Transform(yf::PoseMatrix(p.at, p.rotate, {1, 1, 1}));
    std::unique_ptr<YFRenderMesh> mesh = g.MakeMesh();
    mesh->m_textureName = p.texture;
    mesh->m_textureFolder = p.texture.empty() ? std::string() : folder;
    // A colour's alpha below 0xFD makes the mesh translucent even without the option; six-digit
    // colours have 0xFF and stay opaque unless it is given.
    mesh->m_translucent = p.translucent || (p.color >> 24) < 0xFD;
    mesh->m_wrapTexture = !p.clamp;
    return mesh;
}

// The model tree of one file: with the animation's matrix tracks when anim is given.
std::unique_ptr<YFRenderModel> BuildModel(const Description& d, size_t index, const std::string& anim) {
    const ModelEntry& entry = d.models[index];
    auto model = std::make_unique<YFRenderModel>();
    model->m_name = entry.name;
    model->m_textureFolder = entry.folder;
    // Set in animation files as well, so a model without keys for this animation still has its
    // base pose.
    model->m_matrices.Set("base", YFMatrixItem(yf::PoseMatrix(entry.base.t, entry.base.r, entry.base.s)));
    for (const Primitive& p : entry.primitives)
        model->m_meshes.push_back(BuildMesh(p, entry.folder));
    if (!anim.empty()) {
        auto keys = entry.keys.find(anim);
        // Models without keys get no track, which also keeps an empty list away from SampleKeys.
        if (keys != entry.keys.end() && !keys->second.empty()) {
            int32_t frames = 1;
            for (const auto& declared : d.anims)
                if (declared.first == anim)
                    frames = declared.second;
            auto source = std::make_unique<YFRenderModelAnimSrc>();
            source->m_name = anim;
            // One matrix for each declared frame, wherever the last key lies, so all tracks of an
            // animation have the same length.
            source->m_matrices = SampleKeys(keys->second, entry.base, frames);
            model->m_animSources.Add(source.release(), anim);
        }
    }
    // Children are found by searching the flat list for this name, and each call builds its own
    // subtree. The recursion ends because a parent always stands above its children in the list.
    for (size_t i = 0; i < d.models.size(); ++i)
        if (d.models[i].parent == entry.name)
            model->m_children.push_back(BuildModel(d, i, anim));
    model->ParseNameFlags();
    return model;
}

std::unique_ptr<YFRenderObject> BuildObject(const Description& d, const std::string& anim) {
    auto object = std::make_unique<YFRenderObject>();
    object->m_name = d.name;
    // An empty anim means the base or map file, which is labelled "base"; this is the second use
    // of the name that the parser keeps from animations.
    object->m_animNames.emplace_back(anim.empty() ? std::string("base") : anim);
    // Only top models start a tree here; the others are reached through their parents in
    // BuildModel.
    for (size_t i = 0; i < d.models.size(); ++i)
        if (d.models[i].parent.empty())
            object->m_models.push_back(BuildModel(d, i, anim));
    if (d.heightMapModel >= 0) {
        const Primitive& g = d.models[static_cast<size_t>(d.heightMapModel)]
                                 .primitives[static_cast<size_t>(d.heightMapPrimitive)];
        yf::HeightGrid grid;
        grid.columns = g.columns;
        grid.rows = g.rows;
        grid.cellSize = g.a;
        // The mesh was moved by the ground's 'at' offset in BuildMesh, so the grid's origin and,
        // below, each height are moved by it too. Otherwise the height map would lie beside the
        // visible ground.
        grid.originX = -g.a * static_cast<float>(g.columns) / 2 + g.at.x;
        grid.originZ = -g.a * static_cast<float>(g.rows) / 2 + g.at.z;
        for (float h : g.heights)
            grid.heights.push_back(h + g.at.y);
        std::string error;
        object->m_pHeightMap = yf::BuildHeightMapFromGrid(grid, d.name, &error);
        if (!object->m_pHeightMap)
            throw std::runtime_error("height map of '" + d.name + "': " + error);
    }
    return object;
}

// Writes the record to path through a temporary file, so that a failed write leaves nothing.
void WriteObject(YFRenderObject& object, const std::string& path) {
    // The lambda returns true because Serialize gives no result here; a failed write is seen in
    // the returned state, which is turned into an exception below.
    const yf::AtomicWrite written = yf::StoreFileAtomically(path, [&](YFBinaryArchive& archive) {
        object.Serialize(archive);
        return true;
    });
    if (written == yf::AtomicWrite::kCannotCreate)
        throw std::runtime_error("cannot create a temporary file beside '" + path + "'");
    if (written == yf::AtomicWrite::kCannotWrite)
        throw std::runtime_error("cannot write '" + path + "'");
}

int RunModel(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail(kName, "expects IN and OUTDIR (see 'datakit model --help')");
    std::ifstream in(args[0]);
    if (!in)
        return Fail(kName, "cannot read '" + args[0] + "'");
    Description d;
    try {
        // Only the parser's errors are caught here, as their text already carries the file and
        // line.
        d = Parser(args[0]).Parse(in);
    } catch (const ParseError& e) {
        return Fail(kName, e.what());
    }

    // Everything is built before the first file is written.
    std::vector<std::pair<std::string, std::unique_ptr<YFRenderObject>>> files;
    const std::string dir = args[1] + "/";
    if (d.isMap) {
        files.emplace_back(dir + "testmap_" + d.name + ".dat", BuildObject(d, ""));
    } else {
        files.emplace_back(dir + "testmodel" + d.name + "_base.dat", BuildObject(d, ""));
        // Each animation gets a complete object, meshes included, so three animations give four
        // files with the base.
        for (const auto& anim : d.anims)
            files.emplace_back(dir + "testmodel" + d.name + "_" + anim.first + ".dat",
                               BuildObject(d, anim.first));
    }
    for (auto& [path, object] : files) {
        for (auto& model : object->m_models) {
            std::string why;
            for (auto& mesh : model->m_meshes)
                if (!mesh->CheckGeometry(&why))
                    return Fail(kName, "'" + model->m_name + "': " + why);
        }
    }
    // Files are replaced one by one: if a later one fails, the exception ends the loop and those
    // already written stay.
    for (auto& [path, object] : files)
        WriteObject(*object, path);
    return 0;
}

// The only link between RunModel and the command line; its constructor runs while the program
// starts up.
const Registrar s_model({kName, "write model and map files from a model description", kUsage, RunModel});

} // namespace
} // namespace datakit
