#include "clipboard/WinClipboard.h"

#include "clipboard/ConversionLength.h"

#ifdef _WIN32
#include <wchar.h>
#include <windows.h>
#else
#include "hostsim/winclipboard/WinClipboardApi.h"
#endif

namespace Clipboard {

namespace {

class ScopedClipboard : private boost::noncopyable {
public:
    ScopedClipboard()
        : opened(OpenClipboard(nullptr) != 0)
    {
    }

    // A clipboard that another window holds open is not ours to close.
    ~ScopedClipboard()
    {
        if (opened)
            CloseClipboard();
    }

private:
    const bool opened;
};

class ScopedGlobalLock : private boost::noncopyable {
public:
    explicit ScopedGlobalLock(HGLOBAL handle)
        : handle(handle), pointer(GlobalLock(handle))
    {
    }

    ~ScopedGlobalLock()
    {
        if (pointer)
            GlobalUnlock(handle);
    }

    // Null when the lock failed.
    const WCHAR* units() const { return static_cast<const WCHAR*>(pointer); }

private:
    const HGLOBAL handle;
    void* const pointer;
};

// wchar_t is one UTF-16 unit on Windows only; elsewhere the stand-in counts char16_t.
size_t unitsBeforeNull(const WCHAR* units, size_t maxLength)
{
#ifdef _WIN32
    return wcsnlen(units, maxLength);
#else
    return wcsnlen16(units, maxLength);
#endif
}

// Both are the same UTF-16 conversion; a negative length reads up to the null unit.
QString fromUnits(const WCHAR* units, int length)
{
#ifdef _WIN32
    return QString::fromWCharArray(units, length);
#else
    return QString::fromUtf16(units, length);
#endif
}

} // namespace

QString WinClipboard::getText(size_t maxLength)
{
    QString text;
    // Guards end in reverse order: the memory is unlocked before the clipboard
    // closes, also when the conversion throws.
    ScopedClipboard clipboard;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return text;
    const HGLOBAL handle = GetClipboardData(CF_UNICODETEXT);
    if (!handle)
        return text;
    ScopedGlobalLock lock(handle);
    if (const WCHAR* units = lock.units()) {
        const int length = maxLength == static_cast<size_t>(-1)
            ? -1
            : conversionLength(unitsBeforeNull(units, maxLength));
        // Copies: the clipboard keeps its memory.
        text = fromUnits(units, length);
    }
    return text;
}

} // namespace Clipboard
