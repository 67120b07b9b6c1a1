#ifndef CLIPBOARD_CLIPBOARDITF_H
#define CLIPBOARD_CLIPBOARDITF_H

#include <QString>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>

namespace Clipboard {

// Reads the clipboard's Unicode text. A reader keeps no state between calls.
class ClipboardItf : private boost::noncopyable {
public:
    // The text as UTF-16 units, at most maxLength of them; all bits set (-1) means
    // no bound. Empty when the clipboard holds no Unicode text that can be read: a
    // missing text or a busy clipboard throws nothing. An exhausted allocation does.
    virtual QString getText(size_t maxLength) = 0;
    virtual ~ClipboardItf();
};

// A new reader of the system clipboard on each call.
boost::shared_ptr<ClipboardItf> createClipboard();

} // namespace Clipboard

#endif
