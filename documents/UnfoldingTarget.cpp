#include "documents/UnfoldingTarget.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"

#include <QDir>
#include <QFileInfo>

using namespace qxapi;

namespace {

// A path as the file system resolves it; empty for an empty path or a file that is not there.
QString canonicalPath(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath(); }

} // namespace

QString UnfoldingDefaultPath(const QString& fileCord)
{
    // A dictionary entry must not move the unfolding into another folder.
    QString prefix = translateTextToQString(L"Развертка_");
    prefix.remove('/');
    prefix.remove('\\');
    prefix.remove(QStringLiteral(".."));
    const QFileInfo harness(fileCord);
    return harness.path() + "/" + prefix + harness.fileName();
}

QString UnfoldingTargetProblem(const QString& target, const QString& fileCord, const QString& assemblyFile)
{
    const QString canonical = canonicalPath(target);
    if (canonical.isEmpty())
        return {};
    if (canonical == canonicalPath(fileCord))
        return QStringLiteral("Развертку нельзя записать в файл самого жгута: ") + QDir::toNativeSeparators(target);
    if (canonical == canonicalPath(assemblyFile))
        return QStringLiteral("Развертку нельзя записать в файл сборки: ") + QDir::toNativeSeparators(target);
    return {};
}

IQuorixDocumentPtr OpenDocumentOfFile(const QString& target)
{
    const QString canonical = canonicalPath(target);
    const IDocumentsPtr docs = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    if (canonical.isEmpty() || !docs)
        return {};
    for (int i = 0; i < docs->GetCount(); ++i) {
        const IQuorixDocumentPtr open = docs->GetItem(i);
        if (open && canonicalPath(QString::fromStdWString(open->GetFilePath())) == canonical)
            return open;
    }
    return {};
}
