#ifndef HOSTSIM_WINCLIPBOARD_WINCLIPBOARDAPI_H
#define HOSTSIM_WINCLIPBOARD_WINCLIPBOARDAPI_H

/* Our own declarations of the Windows clipboard and global-memory calls that the
 * clipboard reader makes, and no more. Where there is no Windows, the winclipboard
 * library serves them from one process-wide clipboard that the simulated host and
 * tests fill through ClipboardControl.h.
 */

#include <stddef.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(__GNUC__)
#define WINCLIPBOARD_API __attribute__((visibility("default")))
#else
#define WINCLIPBOARD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int BOOL;
typedef unsigned int UINT;
typedef char16_t WCHAR; /* one UTF-16 unit, as on Windows */
typedef void* HGLOBAL;
typedef struct WinClipboardWindow* HWND;

#define CF_UNICODETEXT 13

/* Fails (0) while another window holds the clipboard open. A null owner opens it
 * for the calling task. */
WINCLIPBOARD_API BOOL OpenClipboard(HWND owner);

/* Fails (0) when this task does not have the clipboard open. */
WINCLIPBOARD_API BOOL CloseClipboard(void);

/* Non-zero when the clipboard holds data in that format; needs no open clipboard. */
WINCLIPBOARD_API BOOL IsClipboardFormatAvailable(UINT format);

/* The memory that holds the data, or null. The clipboard keeps ownership. */
WINCLIPBOARD_API HGLOBAL GetClipboardData(UINT format);

/* The address of the memory's first byte, or null; each success adds one to the
 * memory's lock count. The address is good only while the memory stays locked. */
WINCLIPBOARD_API void* GlobalLock(HGLOBAL memory);

/* Takes one from the lock count; non-zero while the memory stays locked. */
WINCLIPBOARD_API BOOL GlobalUnlock(HGLOBAL memory);

/* wcsnlen over 16-bit units: the units before the first null unit, at most
 * maxCount. Named apart from the C library's wcsnlen, whose wchar_t is 32 bits here. */
WINCLIPBOARD_API size_t wcsnlen16(const WCHAR* text, size_t maxCount);

#ifdef __cplusplus
}
#endif

#endif
