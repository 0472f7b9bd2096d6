#include "materials/CatalogueReaders.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"
#include "materials/CatalogueConnection.h"
#include "materials/DescriptionXml.h"
#include "settings/ReferenceTableFiles.h"

#include <qxequip/equipment.h>

#include <cmath>

namespace {

// The picked object and its description.
struct CataloguePick {
    QString id;
    QString description;
};

// The steps every reader shares: no catalogue gives false at once; otherwise the pick, the
// connection string, the log-in data and the description of what was picked (asked also for an
// empty id). False when the description is empty, or is text the description reader refuses (not
// XML, or with a document type): such an answer holds no object.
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
    pick->description = QString::fromStdWString(description);
    return !pick->description.isEmpty() && CheckObjectXml(pick->description);
}

// One property of the description by its title, passed through the dictionary; "" when absent.
QString Property(const QString& description, const wchar_t* title)
{
    QString value;
    ReadDataFromObjectXml(description, QStringLiteral("PropertyName"), translateTextToQString(title), value);
    return value;
}

// name with every occurrence of part cut out; an empty part cuts nothing.
QString Without(QString name, const QString& part)
{
    if (!part.isEmpty())
        name.remove(part, Qt::CaseSensitive);
    return name;
}

// A catalogue number read in single precision ("," taken for "."); what does not read as a number
// counts as 0.
double CatalogueNumber(QString text)
{
    text.replace(u',', u'.');
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

// Millimetres from metres, kilograms from grams, with three decimals.
QString Thousandfold(const QString& text) { return QString::number(CatalogueNumber(text) * 1000.0, 'f', 3); }
QString Thousandth(const QString& text) { return QString::number(CatalogueNumber(text) / 1000.0, 'f', 3); }

// A plain number ("." as the decimal point, blanks at the ends); 0 when it does not read as one.
double PlainNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

QStringList GetMaterialFromLibrary(const QString& location)
{
    CataloguePick pick;
    if (!PickFromCatalogue(location, &pick))
        return {};
    const QString& xml = pick.description;
    const QString material = Property(xml, L"Наименование");
    const QString markMaterial = Property(xml, L"Марка");
    QString mass = Property(xml, L"Масса");
    const QString massLength = Property(xml, L"Погонная масса");
    const QString docum = Property(xml, L"Обозначение стандарта");
    const QString diamIn = Property(xml, L"Диаметр внутренний");
    QString diamOut = Property(xml, L"Диаметр наружный");
    const QString thicknessWall = Property(xml, L"Толщина стенки");

    if (mass.isEmpty() && !massLength.isEmpty())
        mass = massLength;
    if (diamOut.isEmpty() && !diamIn.isEmpty())
        diamOut = QString::number(PlainNumber(diamIn) + 2 * PlainNumber(thicknessWall), 'f', 3);

    QStringList materialParams(8);
    materialParams[0] = material;
    materialParams[1] = markMaterial;
    materialParams[2] = docum.isEmpty() ? Without(material, markMaterial) : docum;
    materialParams[4] = QString(mass).replace(u',', u'.');
    materialParams[5] = diamOut;
    materialParams[6] = diamIn;
    materialParams[7] = pick.id;

    // The pick joins the favourites (mark to id); a file that could not be read is left alone.
    if (!settingsDir.isEmpty())
        AddRecordToFavourites(settingsDir + u'/' + QLatin1String(materialsFavouritesFileName), materialParams.mid(1));
    return materialParams;
}

QStringList GetWireFromLibrary(const QString& location)
{
    CataloguePick pick;
    if (!PickFromCatalogue(location, &pick))
        return {};
    const QString& xml = pick.description;
    const QString name = Property(xml, L"Наименование");
    const QString massLength = Property(xml, L"Погонная масса");
    const QString designation = Property(xml, L"Обозначение");
    const QString outerDiameter = Property(xml, L"Наружный диаметр");
    const QString diameter = Property(xml, L"Диаметр");
    const QString cores = Property(xml, L"Число жил");

    const QString& chosen = outerDiameter.isEmpty() ? diameter : outerDiameter;
    if (chosen.isEmpty()) {
        if (quorixApp)
            quorixApp->MessageBox(translateTextToWString(L"Не задан диаметр провода/кабеля"),
                                  captionMessage.toStdWString(), qxapi::qxMessageInformation, qxapi::qxButtonSetOk, 1);
        return {};
    }

    QStringList wireParams(8);
    wireParams[0] = Without(name, designation);
    wireParams[1] = designation;
    wireParams[2] = cores;
    wireParams[3] = Thousandfold(chosen);
    wireParams[4] = Thousandth(massLength);
    wireParams[6] = pick.id;
    return wireParams;
}

QStringList GetLugFromLibrary(const QString& location)
{
    CataloguePick pick;
    if (!PickFromCatalogue(location, &pick))
        return {};
    const QString& xml = pick.description;
    const QString name = Property(xml, L"Наименование");
    const QString mass = Property(xml, L"Масса");
    const QString standard = Property(xml, L"Обозначение стандарта");

    QStringList lugParams(8);
    lugParams[0] = Without(name, standard);
    lugParams[1] = standard;
    lugParams[4] = Thousandth(mass);
    lugParams[5] = pick.id;
    return lugParams;
}
