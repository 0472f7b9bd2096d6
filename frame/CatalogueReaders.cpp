#include "frame/CatalogueReaders.h"

#include "frame/CatalogueConnection.h"
#include "frame/CatalogueFields.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/DescriptionXml.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/globals.h"

#include <qxequip/equipment.h>

#include <optional>

namespace {

// The picked object and its description, parsed once for all its properties.
struct CataloguePick {
    QString id;
    std::optional<ObjectDescription> description;
};

// The steps every reader shares: no catalogue gives false at once; otherwise the pick, the
// connection string, the log-in data and the description of what was picked (asked also for an
// empty id). False when the description is empty, or is text the description reader refuses (not
// XML, with a document type, or beyond its bounds): such an answer holds no object.
bool PickFromCatalogue(const QString& location, CataloguePick* pick)
{
    const std::shared_ptr<BaseDravonFuncs> funcs = Singleton<SessionHolder>::Instance().GetDravon();
    if (!funcs)
        return false;
    pick->id = GetFromDialog(location);
    const QString connection = GetConnectionString();
    const CatalogueLogIn logIn = GetCatalogueLogIn();
    const std::wstring description =
        funcs->GetObjectDescription(connection.toStdWString(), logIn.integrated, logIn.user.toStdWString(),
                                    logIn.password.toStdWString(), pick->id.toStdWString());
    if (description.empty() || description.size() > static_cast<std::size_t>(maxDescriptionChars))
        return false;
    pick->description.emplace(QString::fromStdWString(description));
    return pick->description->isValid();
}

QString dictionaryTitle(const wchar_t* title) { return translateTextToQString(title); }

// A row refused for a number it cannot hold: the user is told which object and which value. True
// when it was refused.
bool Refused(const CatalogueRefusal& refusal, const CataloguePick& pick)
{
    if (refusal.title.isEmpty())
        return false;
    QString object;
    pick.description->read(QStringLiteral("PropertyName"), dictionaryTitle(L"Наименование"), object);
    if (object.isEmpty())
        object = pick.id;
    if (quorixApp)
        quorixApp->MessageBox(translateTextToQString(L"Объект каталога «%1»: недопустимое значение «%2» (%3)")
                                  .arg(object, refusal.text, refusal.title)
                                  .toStdWString(),
                              captionMessage.toStdWString(), qxapi::qxMessageWarning, qxapi::qxButtonSetOk, 1);
    return true;
}

} // namespace

std::optional<MaterialRow> GetMaterialFromLibrary(const QString& location)
{
    CataloguePick pick;
    if (!PickFromCatalogue(location, &pick))
        return std::nullopt;
    CatalogueRefusal refusal;
    const std::optional<MaterialRow> material = MaterialFromDescription(*pick.description, pick.id, dictionaryTitle, &refusal);
    if (Refused(refusal, pick))
        return std::nullopt;
    // The pick joins the favourites (mark to id); a file that could not be read is left alone.
    if (material && !settingsDir.isEmpty())
        AddPickToFavourites(settingsDir + u'/' + QLatin1String(materialsFavouritesFileName), StoredMaterialFields(*material));
    return material;
}

std::optional<WireRow> GetWireFromLibrary(const QString& location)
{
    CataloguePick pick;
    if (!PickFromCatalogue(location, &pick))
        return std::nullopt;
    CatalogueRefusal refusal;
    const std::optional<WireRow> wire = WireFromDescription(*pick.description, pick.id, dictionaryTitle, &refusal);
    if (Refused(refusal, pick))
        return std::nullopt;
    if (!wire && quorixApp)
        quorixApp->MessageBox(translateTextToWString(L"Не задан диаметр провода/кабеля"), captionMessage.toStdWString(),
                              qxapi::qxMessageInformation, qxapi::qxButtonSetOk, 1);
    return wire;
}

std::optional<LugRow> GetLugFromLibrary(const QString& location)
{
    CataloguePick pick;
    if (!PickFromCatalogue(location, &pick))
        return std::nullopt;
    CatalogueRefusal refusal;
    const std::optional<LugRow> lug = LugFromDescription(*pick.description, pick.id, dictionaryTitle, &refusal);
    if (Refused(refusal, pick))
        return std::nullopt;
    return lug;
}
