#include "hostsim/Host.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <deque>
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

// Keyframes in time order. A track arrives in time order, so they sit in a plain
// array while every new time comes after the last one: an append costs no tree node
// and no walk. The first time that lands anywhere else moves them into the tree,
// which keeps any order of inserts O(log n) from then on.
struct Stream::Impl {
    // Up to three values, the most any stream has, are kept in the entry itself: no
    // allocation per keyframe. Longer values, which no stream uses, go to more.
    struct Entry {
        HostTime time;
        uint32_t count = 0;
        double values[3] = {0.0, 0.0, 0.0};
        std::unique_ptr<std::vector<double>> more;

        explicit Entry(const HostTime& time) : time(time) {}

        void set(const double* value, std::size_t size)
        {
            if (size <= 3) {
                count = static_cast<uint32_t>(size);
                std::copy(value, value + size, values);
                more.reset();
            } else {
                count = 0;
                more = std::make_unique<std::vector<double>>(value, value + size);
            }
        }

        std::vector<double> value() const
        {
            return more ? *more : std::vector<double>(values, values + count);
        }
    };

    int32_t index;
    std::optional<std::vector<double>> value;
    // A deque grows without moving what it holds: a long stream is never copied.
    std::deque<Entry> appended; // while inTree is false
    KeyframeTree keyframes;      // once inTree is true
    bool inTree = false;

    std::size_t count() const { return inTree ? keyframes.size() : appended.size(); }

    void moveIntoTree()
    {
        for (const Entry& entry : appended)
            keyframes.insert(std::make_pair(entry.time, entry.value()));
        std::deque<Entry>().swap(appended);
        inTree = true;
    }
};

Stream::Stream(int32_t streamIndex)
    : impl(new Impl{streamIndex, std::nullopt, {}, {}, false})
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
    return impl->count();
}

std::vector<Keyframe> Stream::keyframes() const
{
    std::vector<Keyframe> result;
    result.reserve(impl->count());
    if (impl->inTree) {
        for (const auto& entry : impl->keyframes)
            result.push_back(Keyframe{entry.first, entry.second});
    } else {
        for (const auto& entry : impl->appended)
            result.push_back(Keyframe{entry.time, entry.value()});
    }
    return result;
}

int32_t Stream::insertKeyframe(const HostTime& time)
{
    if (time.scale == 0)
        throw std::invalid_argument("keyframe time with scale 0");
    const TimeLess less;
    if (!impl->inTree) {
        std::deque<Impl::Entry>& appended = impl->appended;
        if (appended.empty() || less(appended.back().time, time)) {
            appended.emplace_back(time);
            return static_cast<int32_t>(appended.size() - 1);
        }
        // An equal time keeps the record first given and its value.
        const auto found = std::lower_bound(appended.begin(), appended.end(), time,
                                            [&](const Impl::Entry& entry, const HostTime& t) {
                                                return less(entry.time, t);
                                            });
        if (found != appended.end() && !less(time, found->time))
            return static_cast<int32_t>(found - appended.begin());
        impl->moveIntoTree();
    }
    KeyframeTree& keyframes = impl->keyframes;
    const std::size_t count = keyframes.size();
    const bool last = count == 0 || less(std::prev(keyframes.end())->first, time);
    // An equal time keeps the record first given and its value.
    keyframes.insert(std::make_pair(time, std::vector<double>()));
    return static_cast<int32_t>(last ? count : keyframes.order_of_key(time));
}

bool Stream::setKeyframeValue(int32_t keyIndex, const std::vector<double>& value)
{
    return setKeyframeValue(keyIndex, value.data(), value.size());
}

bool Stream::setKeyframeValue(int32_t keyIndex, const double* value, std::size_t size)
{
    if (keyIndex < 0 || static_cast<std::size_t>(keyIndex) >= impl->count())
        return false;
    const auto position = static_cast<std::size_t>(keyIndex);
    if (!impl->inTree) {
        impl->appended[position].set(value, size);
        return true;
    }
    KeyframeTree& keyframes = impl->keyframes;
    // The keyframe just appended is the usual one: no walk for it.
    auto target = position + 1 == keyframes.size() ? std::prev(keyframes.end()) : keyframes.find_by_order(position);
    target->second.assign(value, value + size);
    return true;
}

void Stream::setValue(const std::vector<double>& value)
{
    impl->value = value;
}

} // namespace HostSim
