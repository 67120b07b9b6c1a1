#include "hostsim/Host.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <iterator>
#include <stdexcept>
#include <utility>

namespace HostSim {

namespace {

// Exact order of value / scale with scale > 0: |int32 × uint32| < 2^63, so the cross
// products fit in 64 bits and no rounding can merge or swap two times.
struct TimeLess {
    bool operator()(const HostTime& a, const HostTime& b) const
    {
        return static_cast<int64_t>(a.value) * static_cast<int64_t>(b.scale)
               < static_cast<int64_t>(b.value) * static_cast<int64_t>(a.scale);
    }
};

// An order-statistic tree: insertion and index lookup both O(log n).
using KeyframeTree = __gnu_pbds::tree<HostTime, std::vector<double>, TimeLess, __gnu_pbds::rb_tree_tag,
                                      __gnu_pbds::tree_order_statistics_node_update>;

int dimensionsOf(int32_t streamIndex)
{
    switch (streamIndex) {
    case HOST_STREAM_ANCHORPOINT:
    case HOST_STREAM_POSITION:
    case HOST_STREAM_SCALE:
        return 3;
    default:
        return 1;
    }
}

} // namespace

struct Stream::Impl {
    int32_t index;
    std::optional<std::vector<double>> value;
    KeyframeTree keyframes;
};

Stream::Stream(int32_t streamIndex)
    : impl(new Impl{streamIndex, std::nullopt, {}})
{
}

Stream::~Stream() = default;
Stream::Stream(Stream&&) noexcept = default;
Stream& Stream::operator=(Stream&&) noexcept = default;

int32_t Stream::index() const
{
    return impl->index;
}

int Stream::dimensions() const
{
    return dimensionsOf(impl->index);
}

const std::optional<std::vector<double>>& Stream::value() const
{
    return impl->value;
}

std::size_t Stream::keyframeCount() const
{
    return impl->keyframes.size();
}

std::vector<Keyframe> Stream::keyframes() const
{
    std::vector<Keyframe> result;
    result.reserve(impl->keyframes.size());
    for (const auto& entry : impl->keyframes)
        result.push_back(Keyframe{entry.first, entry.second});
    return result;
}

int32_t Stream::insertKeyframe(const HostTime& time)
{
    if (time.scale == 0)
        throw std::invalid_argument("keyframe time with scale 0");
    KeyframeTree& keyframes = impl->keyframes;
    // Tracks come in time order: a time after the last keyframe takes the next index
    // without a second walk from the root.
    const std::size_t count = keyframes.size();
    const bool last = count == 0 || TimeLess()(std::prev(keyframes.end())->first, time);
    // An equal time keeps the record first given and its value.
    keyframes.insert(std::make_pair(time, std::vector<double>()));
    return static_cast<int32_t>(last ? count : keyframes.order_of_key(time));
}

bool Stream::setKeyframeValue(int32_t keyIndex, const std::vector<double>& value)
{
    std::vector<double>* target = keyframeValue(keyIndex);
    if (!target)
        return false;
    *target = value;
    return true;
}

bool Stream::setKeyframeValue(int32_t keyIndex, std::vector<double>&& value)
{
    std::vector<double>* target = keyframeValue(keyIndex);
    if (!target)
        return false;
    *target = std::move(value);
    return true;
}

std::vector<double>* Stream::keyframeValue(int32_t keyIndex)
{
    KeyframeTree& keyframes = impl->keyframes;
    if (keyIndex < 0 || static_cast<std::size_t>(keyIndex) >= keyframes.size())
        return nullptr;
    // The keyframe just appended is the usual one: no walk for it either.
    if (static_cast<std::size_t>(keyIndex) + 1 == keyframes.size())
        return &std::prev(keyframes.end())->second;
    return &keyframes.find_by_order(static_cast<std::size_t>(keyIndex))->second;
}

void Stream::setValue(const std::vector<double>& value)
{
    impl->value = value;
}

} // namespace HostSim
