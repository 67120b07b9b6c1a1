/*
 * Builds a complete synthetic track text from Options: validate rejects unusable options, then
 * generate writes the header, one keyframe section for an orbiting camera and one section per
 * null. A single SplitMix seeded from options.seed feeds makeScene first and then makeNull once
 * per null, in that order, so the same seed always yields the same text, and any change to the
 * order or number of draws shifts every later value. cameraPoses and nullPoses fill one shared
 * vector of per-frame Pose values, which writeSection turns into property blocks through a Writer
 * that appends straight to the caller's string.
 */
#include "TrackGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace TrackGen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Multiplying radians by kDegrees gives degrees, the unit of every rotation column.
constexpr double kDegrees = 180.0 / kPi;

// Our own generator and conversion: the standard distributions differ between
// library implementations, and the same seed must give the same text everywhere.
class SplitMix {
public:
    // The whole generator state is this one 64-bit value, so two instances built from the same
    // seed produce identical sequences.
    explicit SplitMix(std::uint64_t seed) : state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits scaled by 2^-53 fill a double's mantissa exactly, so every result is a
    // multiple of 2^-53 and never reaches 1.0.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; } // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t state;
};

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// One frame's transform; scale defaults to 100 percent, and cameraPoses never changes it, so the
// camera's scale block is 100 throughout.
struct Pose {
    Vec3 position;
    Vec3 scale{100.0, 100.0, 100.0};
    double xRotation = 0, yRotation = 0, zRotation = 0;
    double zoom = 0;
};

// Values drawn once per track and shared by the camera orbit and the placement of every null.
struct Scene {
    Vec3 centre;
    double baseZoom = 0;
    double radius = 0;
    double elevation = 0;
    double startAngle = 0;
    double bobPhase = 0, rollPhase = 0, zoomPhase = 0;
};

// One null's motion: a per-axis sine wobble around base, plus a single swing added to three fixed
// rotations.
struct NullMotion {
    Vec3 base;
    Vec3 amplitude, cycles, phase;
    Vec3 rotation, rotationSwing;
    double rotationPhase = 0;
    double scale = 100.0;
};

// Holds references to the caller's string and to options.lineEnd, so both must outlive the Writer.
class Writer {
public:
    Writer(std::string& out, const Options& options)
        : out(out), lineEnd(options.lineEnd), decimals(options.decimals)
    {
    }

    void line(std::string_view text)
    {
        out.append(text);
        out.append(lineEnd);
    }
    void endLine() { out.append(lineEnd); }
    void text(std::string_view piece) { out.append(piece); }

    // Shortest text that reads back as the same double: header values must not lose
    // precision to the fixed number of decimals that the rows use.
    void exact(double value)
    {
        char buf[64];
        const auto result = std::to_chars(buf, buf + sizeof buf, value);
        if (result.ec != std::errc())
            throw std::invalid_argument("value too large to print");
        out.append(buf, result.ptr);
    }

    // A uint64 has at most 20 decimal digits, so 24 bytes always suffice and the result needs no
    // check.
    void integer(std::uint64_t value)
    {
        char buf[24];
        const auto result = std::to_chars(buf, buf + sizeof buf, value);
        out.append(buf, result.ptr);
    }

    // A row is formatted on the stack and appended once: rows are nearly all of the text.
    template <typename... Values>
    void row(std::uint32_t frame, Values... values)
    {
        // The 16 bytes cover the leading tab, a frame number of up to ten digits and a line end of
        // up to two characters; each value gets kValueChars plus its own tab.
        char buf[16 + sizeof...(Values) * (kValueChars + 1)];
        char* p = buf;
        *p++ = '\t';
        // A uint32 frame has at most ten digits, so the 11-byte window always fits.
        p = std::to_chars(p, p + 11, frame).ptr;
        ((*p++ = '\t', p = formatFixed(p, values)), ...);
        p = std::copy(lineEnd.begin(), lineEnd.end(), p); // at most two characters
        out.append(buf, p);
    }

private:
    // Wide enough for any finite double in fixed notation with up to 9 decimals.
    static constexpr std::size_t kValueChars = 330;

    // Writes the value with at most `decimals` decimals and no trailing zeros; returns the end.
    char* formatFixed(char* buf, double value) const
    {
        const auto result = std::to_chars(buf, buf + kValueChars, value, std::chars_format::fixed, decimals);
        if (result.ec != std::errc())
            throw std::invalid_argument("value too large to print");
        char* end = result.ptr;
        // With 4 decimals, 1.5 prints as "1.5000" and trims to "1.5", and 2.0 goes from "2.0000"
        // to "2." to "2". With 0 decimals there is no point, so the zeros in a value such as "300"
        // must stay.
        if (decimals > 0) {
            while (end[-1] == '0')
                --end;
            if (end[-1] == '.')
                --end;
        }
        // A tiny negative value rounds to "-0"; the reader would take it, but it looks odd.
        if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
            buf[0] = '0';
            end = buf + 1;
        }
        return end;
    }

    std::string& out;
    const std::string& lineEnd;
    int decimals;
};

// baseZoom turns the focal length into pixels through width / filmSize; the defaults give 1920 /
// 36 * 35 ≈ 1866.7. The radius is 0.9 to 1.2 times that, and the elevation is 15 to 35 percent of
// the radius. The scene takes six draws in a fixed order.
Scene makeScene(const Options& options, SplitMix& rng)
{
    Scene scene;
    scene.centre = {options.width / 2.0, options.height / 2.0, 0.0};
    scene.baseZoom = options.width / options.filmSize * options.focalLength;
    scene.radius = scene.baseZoom * rng.range(0.9, 1.2);
    scene.elevation = scene.radius * rng.range(0.15, 0.35);
    scene.startAngle = rng.range(0.0, 2.0 * kPi);
    scene.bobPhase = rng.range(0.0, 2.0 * kPi);
    scene.rollPhase = rng.range(0.0, 2.0 * kPi);
    scene.zoomPhase = rng.range(0.0, 2.0 * kPi);
    return scene;
}

NullMotion makeNull(const Scene& scene, const Options& options, SplitMix& rng)
{
    NullMotion null;
    const double spread = scene.radius * 0.4;
    // Braced initialisers are evaluated left to right, so the x, y and z draws happen in a fixed
    // order. The base lies within 40 percent of the radius in X and Z, and within 30 percent of
    // the height in Y.
    null.base = {scene.centre.x + rng.range(-spread, spread),
                 scene.centre.y + rng.range(-0.3, 0.3) * options.height,
                 scene.centre.z + rng.range(-spread, spread)};
    // The wobble amplitude stays within 1 percent of the orbit radius; each null takes 20 draws in
    // total.
    const double wobble = scene.radius * 0.01;
    null.amplitude = {rng.range(0.2, 1.0) * wobble, rng.range(0.2, 1.0) * wobble, rng.range(0.2, 1.0) * wobble};
    null.cycles = {rng.range(0.5, 2.0), rng.range(0.5, 2.0), rng.range(0.5, 2.0)};
    null.phase = {rng.range(0.0, 2.0 * kPi), rng.range(0.0, 2.0 * kPi), rng.range(0.0, 2.0 * kPi)};
    null.rotation = {rng.range(-30.0, 30.0), rng.range(-180.0, 180.0), rng.range(-30.0, 30.0)};
    null.rotationSwing = {rng.range(0.5, 3.0), rng.range(0.5, 3.0), rng.range(0.5, 3.0)};
    null.rotationPhase = rng.range(0.0, 2.0 * kPi);
    null.scale = rng.range(80.0, 120.0);
    return null;
}

// Fraction of the whole track at a frame; the orbit closes one frame after the last.
double progress(std::uint32_t frame, std::uint32_t frames)
{
    // With 72 frames, frame 71 gives 71/72, so the last pose stops one step short of the start,
    // and frame 0 is where a full circle would land.
    return frames == 0 ? 0.0 : static_cast<double>(frame) / frames;
}

void cameraPoses(const Scene& scene, std::uint32_t frames, std::vector<Pose>& poses)
{
    // In generate this vector is fresh, so value initialisation leaves every scale at the Pose
    // default; all other fields are written for each frame.
    poses.resize(frames);
    double previousYaw = 0;
    for (std::uint32_t f = 0; f < frames; ++f) {
        const double t = progress(f, frames);
        const double angle = scene.startAngle + 2.0 * kPi * t;
        // Vertical bob of 10 percent of the elevation, three cycles per orbit.
        const double bob = 0.1 * scene.elevation * std::sin(2.0 * kPi * 3.0 * t + scene.bobPhase);
        Pose& pose = poses[f];
        // The camera circles the centre in the X-Z plane; subtracting the elevation from Y lifts
        // it, because Y points down.
        pose.position = {scene.centre.x + scene.radius * std::sin(angle),
                         scene.centre.y - scene.elevation + bob,
                         scene.centre.z - scene.radius * std::cos(angle)};
        // Aim at the centre: yaw about Y, then pitch about the turned X axis (Y points down).
        const double dx = scene.centre.x - pose.position.x;
        const double dy = scene.centre.y - pose.position.y;
        const double dz = scene.centre.z - pose.position.z;
        // atan2(dx, dz) is zero when the camera looks along +Z toward the centre.
        double yaw = std::atan2(dx, dz) * kDegrees;
        // Keep the yaw continuous so that the host does not spin the camera at ±180.
        if (f > 0)
            yaw += 360.0 * std::round((previousYaw - yaw) / 360.0);
        previousYaw = yaw;
        pose.yRotation = yaw;
        // Pitch is measured against the horizontal distance, with its sign flipped because Y
        // points down.
        pose.xRotation = -std::atan2(dy, std::hypot(dx, dz)) * kDegrees;
        // Roll of ±2 degrees, twice per orbit; the zoom below varies by ±10 percent, once per
        // orbit.
        pose.zRotation = 2.0 * std::sin(2.0 * kPi * 2.0 * t + scene.rollPhase);
        pose.zoom = scene.baseZoom * (1.0 + 0.1 * std::sin(2.0 * kPi * t + scene.zoomPhase));
    }
}

void nullPoses(const NullMotion& null, std::uint32_t frames, std::vector<Pose>& poses)
{
    // Overwrites position, rotations and scale for each frame; the zoom left over from the camera
    // is never written, because writeSection is called with camera false.
    poses.resize(frames);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const double w = 2.0 * kPi * progress(f, frames);
        Pose& pose = poses[f];
        pose.position = {null.base.x + null.amplitude.x * std::sin(w * null.cycles.x + null.phase.x),
                         null.base.y + null.amplitude.y * std::sin(w * null.cycles.y + null.phase.y),
                         null.base.z + null.amplitude.z * std::sin(w * null.cycles.z + null.phase.z)};
        // One swing, once per track, shared by all three rotation axes.
        const double swing = std::sin(w + null.rotationPhase);
        pose.xRotation = null.rotation.x + null.rotationSwing.x * swing;
        pose.yRotation = null.rotation.y + null.rotationSwing.y * swing;
        pose.zRotation = null.rotation.z + null.rotationSwing.z * swing;
        pose.scale = {null.scale, null.scale, null.scale};
    }
}

// Writes the head, the column line, one row per pose through value, then an empty line that ends
// the block.
template <typename Value>
void block(Writer& w, std::string_view head, std::string_view columns,
           const std::vector<Pose>& poses, Value value)
{
    w.line(head);
    w.line(columns);
    for (std::uint32_t f = 0; f < poses.size(); ++f)
        value(f, poses[f]);
    w.endLine();
}

// Section header: fps in exact form, width and height as integers, both aspect ratios fixed at 1,
// and two empty lines. The blocks follow in a fixed order, with Z rotation under the head
// "Rotation".
void writeSection(Writer& w, const Options& options, const std::vector<Pose>& poses, bool camera)
{
    w.line("Adobe After Effects 6.0 Keyframe Data");
    w.endLine();
    w.text("\tUnits Per Second\t");
    w.exact(options.fps);
    w.endLine();
    w.text("\tSource Width\t");
    w.integer(options.width);
    w.endLine();
    w.text("\tSource Height\t");
    w.integer(options.height);
    w.endLine();
    w.line("\tSource Pixel Aspect Ratio\t1");
    w.line("\tComp Pixel Aspect Ratio\t1");
    w.endLine();
    w.endLine();

    block(w, "Transform\tPosition", "\tFrame\tX pixels\tY pixels\tZ pixels", poses,
          [&](std::uint32_t f, const Pose& p) { w.row(f, p.position.x, p.position.y, p.position.z); });
    block(w, "Transform\tScale", "\tFrame\tX percent\tY percent\tZ percent", poses,
          [&](std::uint32_t f, const Pose& p) { w.row(f, p.scale.x, p.scale.y, p.scale.z); });
    block(w, "Transform\tX Rotation", "\tFrame\tdegrees", poses,
          [&](std::uint32_t f, const Pose& p) { w.row(f, p.xRotation); });
    block(w, "Transform\tY Rotation", "\tFrame\tdegrees", poses,
          [&](std::uint32_t f, const Pose& p) { w.row(f, p.yRotation); });
    block(w, "Transform\tRotation", "\tFrame\tdegrees", poses,
          [&](std::uint32_t f, const Pose& p) { w.row(f, p.zRotation); });
    // Only the camera section gets the zoom block, and it comes last.
    if (camera)
        block(w, "Camera Options\tZoom", "\tFrame\tpixels", poses,
              [&](std::uint32_t f, const Pose& p) { w.row(f, p.zoom); });
    w.line("End of Keyframe Data");
}

bool finitePositive(double value)
{
    // NaN and infinities fail isfinite, so they are rejected along with zero and negative values.
    return std::isfinite(value) && value > 0.0;
}

} // namespace

void validate(const Options& options)
{
    // Each check throws std::invalid_argument, so only the first failing rule's message reaches
    // the caller.
    auto fail = [](const char* message) { throw std::invalid_argument(message); };
    // Frame numbers are read back as signed 32-bit integers.
    if (options.frames > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        fail("too many frames");
    // The null count is read back through a single-precision float.
    if (options.nulls > (1u << 24))
        fail("too many nulls");
    if (options.namedNulls > options.nulls)
        fail("more named nulls than nulls");
    if (options.nullNames.size() > options.namedNulls)
        fail("more null names than named nulls");
    for (const std::string& name : options.nullNames)
        if (name.find_first_of("\r\n") != std::string::npos)
            fail("a null name holds a line break");
    // fps, film size and focal length are all capped at the largest float, as well as required to
    // be finite and positive.
    if (!finitePositive(options.fps) || options.fps > std::numeric_limits<float>::max())
        fail("frames per second must be a positive number");
    if (options.width == 0 || options.height == 0)
        fail("width and height must be positive");
    if (!finitePositive(options.filmSize) || options.filmSize > std::numeric_limits<float>::max())
        fail("film size must be a positive number");
    if (!finitePositive(options.focalLength) || options.focalLength > std::numeric_limits<float>::max())
        fail("focal length must be a positive number");
    if (options.lineEnd != "\n" && options.lineEnd != "\r\n")
        fail("line end must be \\n or \\r\\n");
    if (options.decimals < 0 || options.decimals > 9)
        fail("decimals must lie between 0 and 9");
}

std::string defaultTrackerName(std::uint32_t index)
{
    std::string letters;
    // The +1 is done in 64 bits, so index UINT32_MAX does not wrap to 0.
    std::uint64_t n = static_cast<std::uint64_t>(index) + 1;
    // The decrement before each digit makes the numbering bijective base 26. For index 26: n is
    // 27, then 26 gives 'A' and n becomes 1, then 0 gives another 'A', so the name is "Tracker
    // AA".
    while (n > 0) {
        --n;
        letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return "Tracker " + letters;
}

void generate(const Options& options, std::string& out)
{
    validate(options);

    // Rough upper bound of the text: position rows are the widest, rotation rows the narrowest.
    const std::size_t valueWidth = 10 + static_cast<std::size_t>(options.decimals);
    const std::size_t rowBase = 12 + options.lineEnd.size();
    const std::size_t cameraRow = 2 * (rowBase + 3 * valueWidth) + 4 * (rowBase + valueWidth);
    const std::size_t nullRow = 2 * (rowBase + 3 * valueWidth) + 3 * (rowBase + valueWidth);
    out.reserve(out.size() + 4096 + std::size_t{options.nulls} * 512 +
                std::size_t{options.frames} * (cameraRow + std::size_t{options.nulls} * nullRow));

    Writer w(out, options);
    w.line("*Zelto 3D Track Importer 1.0 Data");
    w.text("*FilmSize: ");
    w.exact(options.filmSize);
    w.endLine();
    w.text("*FocalLength: ");
    w.exact(options.focalLength);
    w.endLine();
    w.text("*NumberOfNulls: ");
    w.integer(options.nulls);
    w.endLine();
    // Only the first namedNulls nulls get a name line; past the end of nullNames, names come from
    // the index, so names {"x"} with namedNulls 2 give "x" and "Tracker B".
    for (std::uint32_t i = 0; i < options.namedNulls; ++i) {
        w.text("*NullObject: ");
        w.line(i < options.nullNames.size() ? options.nullNames[i] : defaultTrackerName(i));
    }
    w.line("*EndHeader");

    // Draw order: the scene first, then each null in turn; reordering these calls changes the
    // output for every seed.
    SplitMix rng(options.seed);
    const Scene scene = makeScene(options, rng);
    std::vector<Pose> poses;
    cameraPoses(scene, options.frames, poses);
    writeSection(w, options, poses, true);
    for (std::uint32_t i = 0; i < options.nulls; ++i) {
        nullPoses(makeNull(scene, options, rng), options.frames, poses);
        writeSection(w, options, poses, false);
    }
    // Without nulls the importer wants text after the camera's section, so leave an empty line.
    if (options.nulls == 0)
        w.endLine();
}

// Same text as the appending overload, returned in a new string.
std::string generate(const Options& options)
{
    std::string out;
    generate(options, out);
    return out;
}

} // namespace TrackGen
