#ifndef CLIPBOARD_WINCLIPBOARD_H
#define CLIPBOARD_WINCLIPBOARD_H

#include "clipboard/ClipboardItf.h"

namespace Clipboard {

// The Windows clipboard's CF_UNICODETEXT. Opens the clipboard and locks its memory
// only for the length of one getText call, and gives both back on every path. A
// clipboard held open by another window is still read, and then not closed.
class WinClipboard : public ClipboardItf {
public:
    QString getText(size_t maxLength) override;
};

} // namespace Clipboard

#endif
