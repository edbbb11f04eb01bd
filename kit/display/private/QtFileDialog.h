#ifndef _QT_FILE_DIALOG_H
#define _QT_FILE_DIALOG_H

// The Qt dialog that shows a panel's request: Qt's own dialog rather than the desktop's
// (so that it behaves the same under every theme), shown without a loop of its own. When
// the user picks or cancels, `answer` gets the message for the panel (FilePanelAnswer.h)
// and the dialog deletes itself afterwards. Main thread only.

#include <Display.h>

#include <functional>

class QFileDialog;

namespace BPrivate {

QFileDialog* MakeFileDialog(const FilePanelRequest& request,
							const std::function<void(BMessage* answer)>& answer);

// Takes a dialog away without an answer.
void DiscardFileDialog(QFileDialog* dialog);

} // namespace BPrivate

#endif // _QT_FILE_DIALOG_H
