#include "settings/MainAppConfig.h"

#include "ui_MainAppConfig.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/CopyWorkingFiles.h"
#include "frame/SafeFiles.h"
#include "frame/TextTableFile.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "settings/DlgCablesAndWires.h"
#include "settings/DlgListChains.h"
#include "settings/DlgStructCableMaterials.h"
#include "settings/DlgTableColor.h"
#include "settings/DlgTipsAndClamps.h"
#include "settings/TableDialogs.h"
#include "src/LongTexts.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QDir>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int localServerId = 1;
constexpr int remoteServerId = 2;

void styleColourButton(QPushButton* button, const QColor& colour)
{
    button->setStyleSheet(QStringLiteral("background-color:") + SettingsColourText(colour));
}

QString joinPath(const QString& folder, const QString& name) { return folder + u'/' + name; }

QString redirectPath(const QString& defaultDir) { return joinPath(defaultDir, QString::fromLatin1(redirectFileName)); }

} // namespace

MainAppConfig::MainAppConfig(QWidget* parent)
    : QDialog(parent), color(Qt::black), colorBody(Qt::black), NameOfConfigFile(QStringLiteral("vuror3U.ini")),
      ui(new Ui::MainAppConfig)
{
    MsgWarningNoWriteFile = translateTextToQString(L"Не удаётся записать файл в выбранной директории!");
    MsgWarningNoConfigFile = translateTextToQString(L"Файл с настройками не найден!");
    MsgWarningNoDir = translateTextToQString(L"Выбранная для записи файла директория не существует!");

    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setWindowTitle(translateTextToQString(L"Настройки"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    serverGroup = new QButtonGroup(this);
    serverGroup->addButton(ui->radioButton_Local_server, localServerId);
    serverGroup->addButton(ui->radioButton_Remote_server, remoteServerId);
    connect(serverGroup, &QButtonGroup::idToggled, this, &MainAppConfig::onRadioButtonServerChanged);

    ui->checkBox_isUpdateInfoCable->setEnabled(false);
    ui->checkBox_isUpdateInfoCable->setVisible(false);
    setWidgetTextsUI(this);
}

MainAppConfig::~MainAppConfig() { delete ui; }

void MainAppConfig::ReadParams()
{
    numberValidator = new QDoubleValidator(-1000, 1000, 5, this);
    numberValidator->setLocale(QLocale(QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory));
    for (QLineEdit* edit : {ui->lineEdit_D, ui->lineEdit_DiamTrace, ui->lineEdit_R, ui->lineEdit_Sagging, ui->lineEdit_Wire})
        edit->setValidator(numberValidator);
    ui->lineEdit_PathToConfig->setReadOnly(true);
    ui->lineEdit_PathTo3D->setReadOnly(true);

    settingsDirectory = GetDefaultSettingsDir();
    // Without a host folder the dialog works on the folder the frame uses.
    QString folder = settingsDirectory.isEmpty() ? settingsDir : settingsDirectory;
    if (!settingsDirectory.isEmpty() && ReadRedirectFile(settingsDirectory, folder)) {
        ui->lineEdit_PathToConfig->setText(folder);
    } else if (!settingsDirectory.isEmpty() && QFileInfo(settingsDirectory).isDir()) {
        // A setup that could not write the redirect, or a redirect that cannot be read, leaves the
        // system on the default folder.
        ui->lineEdit_PathToConfig->setText(settingsDirectory);
        redirectUnreadable = QFileInfo::exists(redirectPath(settingsDirectory));
    }
    if (!settingsDirectory.isEmpty() && folder != settingsDirectory) {
        // What could not be copied is copied at the next opening.
        if (const QStringList notWritten = CopyMissingWorkingFiles(settingsDirectory, folder); !notWritten.isEmpty())
            fillNotes.append(NotSavedMessage(notWritten));
    }
    settingsDirectory = folder;
    if (!funcCreateUi(joinPath(folder, NameOfConfigFile)))
        warn(MsgWarningNoConfigFile);
    for (const QString& note : std::as_const(fillNotes))
        warn(note);
    fillNotes.clear();
}

bool MainAppConfig::funcCreateUi(QString pathIniFile)
{
    const QDomNode root = readNodeInConfigFile(pathIniFile);
    if (root.isNull())
        return false;
    const auto value = [&root](const char* name) { return getValue(root, QString::fromLatin1(name)); };

    ui->lineEdit_PathTo3D->setText(value("Path3DModel"));
    // A coefficient that is no number above 0, or an allowance that is no number from 0 on (up to its
    // most), is shown, and written back, as its default.
    const auto checked = [&](QLineEdit* edit, const char* name, const char* fallback, const QString& label,
                             bool (*usable)(const QString&)) {
        const QString text = value(name);
        if (text.isEmpty() || usable(text)) {
            edit->setText(text);
            return;
        }
        edit->setText(QString::fromLatin1(fallback));
        fillNotes.append(translateTextToQString(L"В файле настроек недопустимое значение «%1» (%2): взято значение по умолчанию %3")
                             .arg(text, label, QString::fromLatin1(fallback)));
    };
    checked(ui->lineEdit_D, "kd", defaultKd, ui->label_2->text(), UsableCoefficient);
    checked(ui->lineEdit_R, "kr", defaultKr, ui->label_3->text(), UsableCoefficient);
    checked(ui->lineEdit_Sagging, "pData", defaultSagAllowance, ui->checkBox_isAllowSagging->text(), UsableSagAllowance);
    checked(ui->lineEdit_DiamTrace, "diamBodyControl", defaultDiamBodyControl, ui->label_5->text(), UsableAllowance);
    checked(ui->lineEdit_Wire, "dopmData", defaultMountAllowance, ui->checkBox_isAllowWire->text(), UsableMountAllowance);

    if (const QString text = value("color"); !text.isEmpty())
        color = QColor::fromString(text);
    styleColourButton(ui->pushButton_Color, color);
    if (const QString text = value("colorBody"); !text.isEmpty())
        colorBody = QColor::fromString(text);
    styleColourButton(ui->pushButton_BodyColor, colorBody);

    const QString on = QStringLiteral("1");
    ui->checkBox_isAllowWire->setChecked(value("dopm") == on);
    ui->checkBox_isAllowSagging->setChecked(value("dopp") == on);
    ui->checkBox_isLocalPart->setChecked(value("localPart") == on);
    ui->checkBox_isUpdateInfoCable->setChecked(value("rebuildCords") == on);

    ui->lineEdit_Storage->setText(value("Storage"));
    // An absent identification setting means the system's own.
    const QString idWindows = value("idWindows");
    ui->checkBox_idWindows->setChecked(idWindows.isEmpty() || idWindows == on);
    on_checkBox_idWindows_clicked(ui->checkBox_idWindows->isChecked());
    ui->lineEdit_User->setText(value("User"));
    // The password lives in the per-user password file; an old settings file may still hold it. A
    // password file there that cannot be read is neither shown nor, unless a password is typed,
    // replaced.
    QString password;
    const bool secretRead = ReadPasswordSecret(password);
    passwordFileKept = !secretRead && PasswordSecretPresent();
    if (passwordFileKept)
        fillNotes.append(UnreadableFileMessage(GetPasswordSecretPath()));
    else if (!secretRead)
        password = value("Password");
    ui->lineEdit_Password->setText(password);

    if (value("RemoteServer") == on)
        ui->radioButton_Remote_server->setChecked(true);
    else
        ui->radioButton_Local_server->setChecked(true);
    ui->lineEdit_Remote_adr->setEnabled(ui->radioButton_Remote_server->isChecked());
    ui->lineEdit_Remote_port->setEnabled(ui->radioButton_Remote_server->isChecked());
    ui->lineEdit_Remote_adr->setText(value("RemoteAdr"));
    ui->lineEdit_Remote_port->setText(value("RemotePort"));

    const QMap<QString, QStringList> chains = getValuesTag(getNode(QStringLiteral("Chains"), pathIniFile), QStringLiteral("Chain"));
    if (chains.isEmpty())
        ui->comboBox_Chain->addItem(QStringLiteral(" "));
    else
        ui->comboBox_Chain->addItems(chains.value(QStringLiteral("Name")));
    return true;
}

SettingsValues MainAppConfig::shownValues() const
{
    SettingsValues values;
    values.path3DModel = ui->lineEdit_PathTo3D->text();
    values.kd = ui->lineEdit_D->text();
    values.kr = ui->lineEdit_R->text();
    values.pData = ui->lineEdit_Sagging->text();
    values.diamBodyControl = ui->lineEdit_DiamTrace->text();
    values.dopmData = ui->lineEdit_Wire->text();
    values.colorBody = colorBody;
    values.color = color;
    values.dopm = ui->checkBox_isAllowWire->isChecked();
    values.dopp = ui->checkBox_isAllowSagging->isChecked();
    values.localPart = ui->checkBox_isLocalPart->isChecked();
    values.rebuildCords = ui->checkBox_isUpdateInfoCable->isChecked();
    for (int i = 0; i < ui->comboBox_Chain->count(); ++i)
        values.chains.append(ui->comboBox_Chain->itemText(i));
    values.storage = ui->lineEdit_Storage->text();
    values.idWindows = ui->checkBox_idWindows->isChecked();
    values.user = ui->lineEdit_User->text();
    values.localServer = ui->radioButton_Local_server->isChecked();
    values.remoteServer = ui->radioButton_Remote_server->isChecked();
    values.remoteAdr = ui->lineEdit_Remote_adr->text();
    values.remotePort = ui->lineEdit_Remote_port->text();
    return values;
}

void MainAppConfig::warn(const QString& text) { ShowSettingsWarning(this, text); }

void MainAppConfig::on_pushButton_Accept_clicked()
{
    const QString folder = ui->lineEdit_PathToConfig->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        warn(MsgWarningNoDir);
        return;
    }
    const SettingsValues values = shownValues();
    // These values end up in the catalogue's connection string.
    if (const QString problem = ConnectionSettingsProblem(values.storage, values.remoteServer, values.remoteAdr, values.remotePort);
        !problem.isEmpty()) {
        warn(problem);
        return;
    }
    const struct {
        QLineEdit* edit;
        bool (*usable)(const QString&);
        const wchar_t* refusal;
    } numbers[] = {{ui->lineEdit_D, UsableCoefficient, L"Коэффициенты D и R должны быть числами больше нуля!"},
                   {ui->lineEdit_R, UsableCoefficient, L"Коэффициенты D и R должны быть числами больше нуля!"},
                   {ui->lineEdit_Wire, UsableAllowance, L"Припуски должны быть числами не меньше нуля!"},
                   {ui->lineEdit_Sagging, UsableAllowance, L"Припуски должны быть числами не меньше нуля!"},
                   {ui->lineEdit_DiamTrace, UsableAllowance, L"Припуски должны быть числами не меньше нуля!"},
                   {ui->lineEdit_Wire, UsableMountAllowance, L"Припуск на монтаж провода должен быть не больше 1 м!"},
                   {ui->lineEdit_Sagging, UsableSagAllowance, L"Припуск на провисание должен быть не больше 100 %!"}};
    for (const auto& number : numbers)
        if (!number.edit->text().isEmpty() && !number.usable(number.edit->text())) {
            warn(translateTextToQString(number.refusal));
            number.edit->setFocus();
            return;
        }
    // All or nothing: the password file (the settings file no longer holds the password) and the
    // settings file are replaced together, so that a kill too leaves both as they were or both new.
    // A redirect that could not be read is replaced first by one naming the folder written to.
    // A write that fails stops the rest: the warning names it and every file left unwritten.
    const QString defaultDir = GetDefaultSettingsDir();
    const QString settingsFile = joinPath(folder, NameOfConfigFile);
    const QString password = ui->lineEdit_Password->text();
    const bool writeSecret = !passwordFileKept || !password.isEmpty();
    // The password file is written, or removed, only where there is something to do.
    const QString secretFile =
        writeSecret && (!password.isEmpty() || PasswordSecretPresent()) ? GetPasswordSecretPath() : QString();
    if (redirectUnreadable && !defaultDir.isEmpty()) {
        if (!WriteRedirectFile(defaultDir, folder)) {
            warnNotWritten({redirectPath(defaultDir), secretFile, settingsFile});
            return;
        }
        redirectUnreadable = false;
    }
    std::vector<WholeFileChange> changes;
    QStringList files;
    if (!secretFile.isEmpty()) {
        if (std::optional<WholeFileChange> secret = PasswordSecretChange(password)) {
            changes.push_back(std::move(*secret));
            files.append(secretFile);
        }
    } else if (writeSecret && !password.isEmpty()) {
        // No folder for a password file: the password cannot be kept.
        warnNotWritten({settingsFile});
        return;
    }
    changes.push_back({settingsFile, SettingsFileContent(values)});
    files.append(settingsFile);
    FilesTogetherFailure failure;
    const Written saved = SaveWholeFilesTogether(changes, &failure);
    // What a killed write of a password left beside its file goes, whether or not this OK has a
    // password file to write or remove.
    RemoveStrayTemporaries(GetPasswordSecretPath());
    if (!saved) {
        QStringList lines{files.mid(std::max<qsizetype>(failure.failed, 0))};
        // The password file took its change before the settings file could: both named, with what each holds.
        if (failure.made > 0 && files.size() > 1)
            lines.append((password.isEmpty() ? translateTextToQString(L"Файл пароля «%1» уже удалён, а в «%2» остались прежние настройки.")
                                             : translateTextToQString(L"Файл пароля «%1» уже содержит новый пароль, а в «%2» остались "
                                                                      L"прежние настройки."))
                             .arg(QDir::toNativeSeparators(files.front()), QDir::toNativeSeparators(settingsFile)));
        warnNotWritten(lines);
        return;
    }
    accept();
}

void MainAppConfig::warnNotWritten(const QStringList& lines)
{
    QString text = MsgWarningNoWriteFile;
    for (const QString& line : lines)
        if (!line.isEmpty())
            text += u'\n' + QDir::toNativeSeparators(line);
    warn(text);
}

void MainAppConfig::on_pushButton_Reject_clicked() { reject(); }

QString MainAppConfig::chooseFolder(const QString& start) const
{
    return QFileDialog::getExistingDirectory(nullptr, translateTextToQString(L"Выбор директории"), start,
                                             QFileDialog::ShowDirsOnly);
}

void MainAppConfig::on_pushButton_PathToConfig_clicked()
{
    const QString folder = chooseFolder(settingsDirectory);
    if (folder.isEmpty())
        return;
    ui->lineEdit_PathToConfig->setText(folder);
    settingsDirectory = folder;
    // The choice is recorded only where a redirect is already kept.
    const QString defaultDir = GetDefaultSettingsDir();
    QStringList notWritten;
    if (!defaultDir.isEmpty() && QFileInfo::exists(redirectPath(defaultDir))) {
        if (WriteRedirectFile(defaultDir, folder))
            redirectUnreadable = false;
        else
            notWritten.append(redirectPath(defaultDir));
    }
    notWritten += CopyWorkingFiles();
    if (!notWritten.isEmpty())
        warn(NotSavedMessage(notWritten));
}

void MainAppConfig::on_pushButton_PathTo3D_clicked()
{
    const QString current = ui->lineEdit_PathTo3D->text();
    const QString folder = chooseFolder(QFileInfo(current).isDir() ? current : QDir::homePath());
    if (!folder.isEmpty())
        ui->lineEdit_PathTo3D->setText(folder);
}

void MainAppConfig::chooseColour(QColor& colour, QPushButton* button)
{
    colorDialog = new QColorDialog(this);
    colorDialog->setWindowTitle(translateTextToQString(L"Палитра"));
    colorDialog->setCurrentColor(colour);
    if (colorDialog->exec() == QDialog::Accepted) {
        colour = colorDialog->selectedColor();
        styleColourButton(button, colour);
    }
    delete colorDialog;
    colorDialog = nullptr;
}

void MainAppConfig::on_pushButton_Color_clicked() { chooseColour(color, ui->pushButton_Color); }

void MainAppConfig::on_pushButton_BodyColor_clicked() { chooseColour(colorBody, ui->pushButton_BodyColor); }

void MainAppConfig::on_pushButton_TableColor_clicked()
{
    DlgTableColor colours(joinPath(settingsDirectory, QString::fromLatin1(coloursFileName)), this);
    colours.exec();
    colours.close();
}

void MainAppConfig::on_pushButton_AddChain_clicked()
{
    DlgListChains chains;
    if (chains.exec() == QDialog::Accepted)
        ui->comboBox_Chain->addItems(chains.outcome());
    chains.close();
}

void MainAppConfig::on_pushButton_DelChain_clicked()
{
    if (ui->comboBox_Chain->count() > 0)
        ui->comboBox_Chain->removeItem(ui->comboBox_Chain->currentIndex());
}

void MainAppConfig::on_pushButton_Materials_clicked()
{
    DlgStructCableMaterials materials({.folder = settingsDirectory, .editing = true}, this);
    materials.exec();
    materials.close();
}

void MainAppConfig::on_pushButton_Wires_clicked()
{
    DlgCablesAndWires cables({.folder = settingsDirectory, .editing = true}, this);
    cables.exec();
    cables.close();
}

void MainAppConfig::on_pushButton_Tips_clicked()
{
    DlgTipsAndClamps tips({.folder = settingsDirectory, .editing = true}, this);
    tips.exec();
    tips.close();
}

void MainAppConfig::on_checkBox_idWindows_clicked(bool checked)
{
    ui->lineEdit_User->setEnabled(!checked);
    ui->lineEdit_Password->setEnabled(!checked);
}

void MainAppConfig::onRadioButtonServerChanged(int id, bool checked)
{
    if (!checked)
        return;
    ui->lineEdit_Remote_adr->setEnabled(id != localServerId);
    ui->lineEdit_Remote_port->setEnabled(id != localServerId);
}

void RunSettingsDialog()
{
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(false);
    {
        MainAppConfig dialog;
        dialog.ReadParams();
        dialog.exec();
        dialog.close();
    }
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
    dataConfig = GetConfigFromFile(joinPath(settingsDir, QString::fromLatin1(settingsFileName)));
}
