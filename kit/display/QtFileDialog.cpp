#include "QtFileDialog.h"

#include "FilePanelAnswer.h"

#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace BPrivate {

QFileDialog*
MakeFileDialog(const FilePanelRequest& request, const std::function<void(BMessage*)>& answer)
{
	QFileDialog* dialog = new QFileDialog(NULL, QString::fromUtf8(request.title.String()));
	dialog->setOption(QFileDialog::DontUseNativeDialog);
	if (request.save) {
		dialog->setAcceptMode(QFileDialog::AcceptSave);
		dialog->setFileMode(QFileDialog::AnyFile);
		if (!request.confirmReplace)
			dialog->setOption(QFileDialog::DontConfirmOverwrite);
	} else if (request.directoriesOnly) {
		dialog->setFileMode(QFileDialog::Directory);
		dialog->setOption(QFileDialog::ShowDirsOnly);
	} else {
		dialog->setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles
												  : QFileDialog::ExistingFile);
	}
	if (request.startDirectory.Length() > 0)
		dialog->setDirectory(QString::fromUtf8(request.startDirectory.String()));
	if (request.save && request.saveName.Length() > 0)
		dialog->selectFile(QString::fromUtf8(request.saveName.String()));
	if (request.buttonLabel.Length() > 0)
		dialog->setLabelText(QFileDialog::Accept, QString::fromUtf8(request.buttonLabel.String()));
	if (request.modal)
		dialog->setWindowModality(Qt::ApplicationModal);

	// The answer is built from the request as it was when the dialog was made; the
	// template is the caller's, so a copy is kept.
	std::shared_ptr<FilePanelRequest> kept = std::make_shared<FilePanelRequest>(request);
	std::shared_ptr<BMessage> replyTemplate;
	if (request.replyTemplate != NULL)
		replyTemplate = std::make_shared<BMessage>(*request.replyTemplate);
	kept->replyTemplate = replyTemplate.get();

	QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
					 [kept, replyTemplate, answer](const QStringList& files) {
						 BMessage* message = NULL;
						 if (kept->save && !files.isEmpty()) {
							 QFileInfo info(files.first());
							 message =
								 MakeSaveAnswer(*kept, info.absolutePath().toUtf8().constData(),
												info.fileName().toUtf8().constData());
						 } else if (!kept->save) {
							 std::vector<BString> paths;
							 for (const QString& file : files)
								 paths.push_back(BString(file.toUtf8().constData()));
							 message = MakeOpenAnswer(*kept, paths);
						 }
						 answer(message != NULL ? message : MakeCancelAnswer());
					 });
	QObject::connect(dialog, &QFileDialog::rejected, dialog,
					 [answer] { answer(MakeCancelAnswer()); });
	QObject::connect(dialog, &QFileDialog::finished, dialog,
					 [dialog](int) { dialog->deleteLater(); });
	return dialog;
}

void
DiscardFileDialog(QFileDialog* dialog)
{
	QObject::disconnect(dialog, &QFileDialog::filesSelected, NULL, NULL);
	QObject::disconnect(dialog, &QFileDialog::rejected, NULL, NULL);
	dialog->hide();
	dialog->deleteLater();
}

} // namespace BPrivate
