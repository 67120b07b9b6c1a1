#include "clipboard/ClipboardItf.h"

#include "clipboard/WinClipboard.h"

namespace Clipboard {

ClipboardItf::~ClipboardItf() = default;

// Off Windows the same reader runs against our stand-in for the Windows clipboard.
boost::shared_ptr<ClipboardItf> createClipboard()
{
    return boost::shared_ptr<ClipboardItf>(new WinClipboard());
}

} // namespace Clipboard
