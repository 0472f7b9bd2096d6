// Library code that declares a class of settings/ again by hand, with the one member it calls
// (reaching.cmake).
#include <QString>

class SettingsTableModel {
public:
    QString text(int row, int column) const;
};

QString plantedCell(const SettingsTableModel& model) { return model.text(0, 0); }
