#include "hostsim/winclipboard/ClipboardControl.h"
#include "hostsim/winclipboard/WinClipboardApi.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// One global-memory object; its address is the HGLOBAL handed out.
struct GlobalMemory {
    std::vector<WCHAR> units; // the text and its terminating null unit
    int lockCount = 0;
    // What GlobalLock hands out: a copy made at the first lock, overwritten and freed
    // at the last unlock, so a reader that uses it after unlocking reads no text.
    std::unique_ptr<WCHAR[]> locked;
};

void wipeLocked(GlobalMemory& memory)
{
    if (memory.locked)
        std::fill(memory.locked.get(), memory.locked.get() + memory.units.size(), u'#');
    memory.locked.reset();
}

struct SystemClipboard {
    std::unique_ptr<GlobalMemory> text;
    bool heldByAnotherWindow = false;
    bool dataFetchFails = false;
    bool lockFails = false;
    bool open = false;
    WinClipboardSim::Counters counters;
    std::vector<std::string> calls;
};

SystemClipboard& clipboard()
{
    static SystemClipboard instance;
    return instance;
}

void record(const char* call)
{
    clipboard().calls.emplace_back(call);
}

void discardText()
{
    SystemClipboard& board = clipboard();
    if (board.text) {
        wipeLocked(*board.text);
        std::fill(board.text->units.begin(), board.text->units.end(), u'#');
    }
    board.text.reset();
}

// A handle to text since replaced, or to no text at all, locks nothing.
GlobalMemory* memoryOf(HGLOBAL handle)
{
    GlobalMemory* current = clipboard().text.get();
    return handle && handle == current ? current : nullptr;
}

} // namespace

namespace WinClipboardSim {

void setUnicodeText(std::u16string_view units)
{
    auto memory = std::make_unique<GlobalMemory>();
    // Room for the terminator up front: a long track is not copied twice to fit it.
    memory->units.reserve(units.size() + 1);
    memory->units.assign(units.begin(), units.end());
    memory->units.push_back(u'\0');
    discardText();
    clipboard().text = std::move(memory);
}

void setNoText()
{
    discardText();
}

void setHeldByAnotherWindow(bool held)
{
    clipboard().heldByAnotherWindow = held;
}

void setDataFetchFails(bool fails)
{
    clipboard().dataFetchFails = fails;
}

void setLockFails(bool fails)
{
    clipboard().lockFails = fails;
}

Counters counters()
{
    return clipboard().counters;
}

bool isOpen()
{
    return clipboard().open;
}

bool isLocked()
{
    const GlobalMemory* memory = clipboard().text.get();
    return memory && memory->lockCount > 0;
}

std::vector<std::string> calls()
{
    return clipboard().calls;
}

void reset()
{
    discardText();
    clipboard() = SystemClipboard();
}

} // namespace WinClipboardSim

extern "C" {

BOOL OpenClipboard(HWND)
{
    record("OpenClipboard");
    auto& board = clipboard();
    ++board.counters.opens;
    if (board.heldByAnotherWindow)
        return 0;
    board.open = true;
    return 1;
}

BOOL CloseClipboard(void)
{
    record("CloseClipboard");
    auto& board = clipboard();
    ++board.counters.closes;
    if (!board.open)
        return 0;
    board.open = false;
    return 1;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    record("IsClipboardFormatAvailable");
    return format == CF_UNICODETEXT && clipboard().text;
}

HGLOBAL GetClipboardData(UINT format)
{
    record("GetClipboardData");
    auto& board = clipboard();
    if (format != CF_UNICODETEXT || board.dataFetchFails)
        return nullptr;
    return board.text.get();
}

void* GlobalLock(HGLOBAL handle)
{
    record("GlobalLock");
    auto& board = clipboard();
    ++board.counters.locks;
    GlobalMemory* memory = memoryOf(handle);
    if (!memory || board.lockFails)
        return nullptr;
    if (memory->lockCount == 0) {
        // As the system's call, it fails rather than throws.
        memory->locked.reset(new (std::nothrow) WCHAR[memory->units.size()]);
        if (!memory->locked)
            return nullptr;
        std::copy(memory->units.begin(), memory->units.end(), memory->locked.get());
    }
    ++memory->lockCount;
    return memory->locked.get();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    record("GlobalUnlock");
    ++clipboard().counters.unlocks;
    GlobalMemory* memory = memoryOf(handle);
    if (!memory || memory->lockCount == 0)
        return 0;
    if (--memory->lockCount == 0)
        wipeLocked(*memory);
    return memory->lockCount > 0;
}

size_t wcsnlen16(const WCHAR* text, size_t maxCount)
{
    record("wcsnlen");
    size_t count = 0;
    while (count < maxCount && text[count] != u'\0')
        ++count;
    return count;
}

} // extern "C"
