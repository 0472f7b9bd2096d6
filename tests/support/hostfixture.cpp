#include "support/hostfixture.h"

#include "host/panel.h"

#include <QDir>
#include <QFile>

void HostTest::SetUp()
{
    qxhost::setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    world_ = std::make_unique<qxhost::World>();
}

void HostTest::TearDown() { world_.reset(); }

qxapi::IPropertyControlPtr HostTest::panelControl(const std::wstring& panel, int id) const
{
    const qxhost::PanelBase* found = world_->findPanel(panel);
    return found ? found->control(id) : qxapi::IPropertyControlPtr();
}

qxapi::IPropertyControlPtr HostTest::panelControl(const std::wstring& panel, const std::wstring& caption) const
{
    const qxhost::PanelBase* found = world_->findPanel(panel);
    return found ? found->control(caption) : qxapi::IPropertyControlPtr();
}

qxapi::IQuorixDocument3DPtr HostTest::reopenedCopy(qxapi::IQuorixDocument3DPtr doc)
{
    const QString copy = QDir(world().documentsDir()).filePath("copy.qxa");
    if (!doc || !doc->Save() || !QFile::copy(QString::fromStdWString(doc->GetFilePath()), copy)) {
        ADD_FAILURE() << "the document could not be saved and copied";
        return {};
    }
    EXPECT_TRUE(doc->Close(qxapi::qxCloseDiscard));
    doc = {};
    qxapi::IQuorixDocument3DPtr reopened(world().application().GetDocuments()->Open(copy.toStdWString(), true, false));
    if (!reopened)
        ADD_FAILURE() << "the copy could not be opened";
    return reopened;
}
