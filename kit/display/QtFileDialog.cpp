#include "QtFileDialog.h"

#include "FilePanelAnswer.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <memory>

namespace BPrivate {

namespace {

// Icons and type names from what a folder's listing tells (folder or not, the name),
// never from a file's content. Qt's own provider sniffs each file's content for its type
// on the main thread, which blocks for good on a file in /proc that never ends and for
// long on a slow network folder: the display's thread must never wait like that.
class ListingIconProvider : public QAbstractFileIconProvider {
public:
	QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }

	QIcon icon(const QFileInfo& info) const override
	{
		if (info.isRoot())
			return icon(Drive);
		if (info.isDir())
			return icon(Folder);
		QMimeType type = TypeByName(info);
		return QIcon::fromTheme(type.iconName(),
								QIcon::fromTheme(type.genericIconName(), icon(File)));
	}

	QString type(const QFileInfo& info) const override
	{
		if (info.isRoot())
			return QStringLiteral("Drive");
		if (info.isDir())
			return QStringLiteral("Folder");
		QMimeType type = TypeByName(info);
		return type.isDefault() ? QStringLiteral("File") : type.comment();
	}

private:
	static QMimeType TypeByName(const QFileInfo& info)
	{
		return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
	}
};

// The dialog lists by name patterns; a filter that shows programs as well lists every
// name, and this narrows it to folders, the names matching its patterns and the files
// one may run (known from the listing's permissions, not from their content).
class ProgramsProxy : public QSortFilterProxyModel {
public:
	void SetFilter(const FileNameFilter* filter)
	{
		fPrograms = filter != NULL && filter->executables;
		fPatterns.clear();
		if (filter != NULL) {
			const QStringList patterns = QString::fromUtf8(filter->patterns.String())
											 .split(QLatin1Char(' '), Qt::SkipEmptyParts);
			for (const QString& pattern : patterns)
				fPatterns.push_back(
					QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
		}
		invalidateFilter();
	}

protected:
	bool filterAcceptsRow(int row, const QModelIndex& parent) const override
	{
		if (!fPrograms)
			return true;
		QFileSystemModel* model = qobject_cast<QFileSystemModel*>(sourceModel());
		if (model == NULL)
			return true;
		QModelIndex index = model->index(row, 0, parent);
		if (model->isDir(index))
			return true;
		QString name = model->fileName(index);
		for (const QRegularExpression& pattern : fPatterns) {
			if (pattern.match(name).hasMatch())
				return true;
		}
		return (model->permissions(index) &
				(QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther)) != 0;
	}

private:
	bool fPrograms = false;
	std::vector<QRegularExpression> fPatterns;
};

// How the dialog lists a filter: its label and its patterns, or every name for a
// filter that shows programs too (the proxy narrows those).
QString
DialogFilter(const FileNameFilter& filter)
{
	QString patterns = filter.executables || filter.patterns.Length() == 0
						   ? QStringLiteral("*")
						   : QString::fromUtf8(filter.patterns.String());
	return QString::fromUtf8(filter.label.String()) + QStringLiteral(" (") + patterns +
		   QStringLiteral(")");
}

void
SetNameFilters(QFileDialog* dialog, const std::vector<FileNameFilter>& filters)
{
	if (filters.empty())
		return;
	QStringList names;
	bool programs = false;
	for (const FileNameFilter& filter : filters) {
		names.push_back(DialogFilter(filter));
		programs = programs || filter.executables;
	}
	// A filter for programs shows no true pattern, so no filter shows its patterns; the
	// labels say what each lists.
	if (programs)
		dialog->setOption(QFileDialog::HideNameFilterDetails);
	dialog->setNameFilters(names);
	dialog->selectNameFilter(names.first());
	if (!programs)
		return;

	ProgramsProxy* proxy = new ProgramsProxy;
	dialog->setProxyModel(proxy); // the dialog owns it
	auto kept = std::make_shared<std::vector<FileNameFilter>>(filters);
	auto select = [proxy, kept, names](const QString& chosen) {
		int index = names.indexOf(chosen);
		proxy->SetFilter(index >= 0 ? &(*kept)[index] : NULL);
	};
	select(names.first());
	QObject::connect(dialog, &QFileDialog::filterSelected, dialog, select);
}

} // namespace

QFileDialog*
MakeFileDialog(const FilePanelRequest& request, const std::function<void(BMessage*)>& answer)
{
	QFileDialog* dialog = new QFileDialog(NULL, QString::fromUtf8(request.title.String()));
	dialog->setOption(QFileDialog::DontUseNativeDialog);
	dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
	// One for every dialog, kept to the end: a dialog's model holds on to it while it goes.
	static ListingIconProvider icons;
	dialog->setIconProvider(&icons);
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
	SetNameFilters(dialog, request.nameFilters);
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
