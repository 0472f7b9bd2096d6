#include "support/libraryfixture.h"

#include "frame/MultiSelectComboBox.h"
#include "src/CustomListView.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

QStandardItemModel* modelOf(MultiSelectComboBox& combo) { return qobject_cast<QStandardItemModel*>(combo.model()); }

QStringList shownTexts(MultiSelectComboBox& combo)
{
    QStringList texts;
    for (int row = 0; row < combo.model()->rowCount(); ++row)
        texts << combo.model()->index(row, 0).data().toString();
    return texts;
}

Qt::CheckState stateOf(MultiSelectComboBox& combo, int row)
{
    return static_cast<Qt::CheckState>(combo.model()->index(row, 0).data(Qt::CheckStateRole).toInt());
}

// Clicks a row of the open popup the way a user does: press and release on the row.
void clickRow(MultiSelectComboBox& combo, int row)
{
    QAbstractItemView* view = combo.view();
    const QPoint centre = view->visualRect(combo.model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
}

bool popupShown(MultiSelectComboBox& combo) { return combo.view()->isVisible(); }

class MultiSelectComboBoxTest : public LibraryTest {};

TEST_F(MultiSelectComboBoxTest, ReportsOnlyFullyCheckedItemsInModelOrder)
{
    MultiSelectComboBox combo;
    EXPECT_TRUE(combo.selectedItems().isEmpty());

    combo.addItems({"Жгут 1", "Жгут 2"});
    combo.addCheckableItem("Кабель", true);
    combo.addItem("Жгут 3", QVariant(42));
    combo.addCheckableItem("Провод", true);
    EXPECT_EQ(shownTexts(combo), (QStringList{"Жгут 1", "Жгут 2", "Кабель", "Жгут 3", "Провод"}));
    EXPECT_EQ(combo.selectedItems(), (QStringList{"Кабель", "Провод"}));

    // The user data of addItem is not kept, and items are checkable but not selectable.
    EXPECT_FALSE(combo.model()->index(3, 0).data(Qt::UserRole).isValid());
    EXPECT_EQ(modelOf(combo)->item(3)->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);

    modelOf(combo)->item(0)->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(combo.selectedItems(), (QStringList{"Кабель", "Провод"}));
    // The line never lists the checked texts.
    EXPECT_EQ(combo.lineEdit()->text(), "Выбрать...");
}

TEST_F(MultiSelectComboBoxTest, PlaceholderIsTranslatedAndKeptAgainstEmptyTexts)
{
    world().setDictionaryMode(qxhost::DictionaryMode::Mark);
    dictionary = quorixApp->GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
    MultiSelectComboBox combo;
    EXPECT_EQ(combo.lineEdit()->text(), "‹Выбрать...›");
    EXPECT_TRUE(combo.lineEdit()->isReadOnly());
    EXPECT_FALSE(combo.lineEdit()->isEnabled());
    EXPECT_NE(qobject_cast<CustomListView*>(combo.view()), nullptr);

    combo.setPlaceholderText("");
    EXPECT_EQ(combo.lineEdit()->text(), "‹Выбрать...›");
    combo.setPlaceholderText("Применить для...");
    EXPECT_EQ(combo.lineEdit()->text(), "Применить для...");
    combo.lineEdit()->setText("something else");
    combo.setPlaceholderText("");
    EXPECT_EQ(combo.lineEdit()->text(), "Применить для...");
}

TEST_F(MultiSelectComboBoxTest, ClearAllEmptiesItemsAndFilterSource)
{
    MultiSelectComboBox combo;
    combo.addItems({"A", "B"});
    combo.clearAll();
    EXPECT_EQ(combo.model()->rowCount(), 0);
    EXPECT_EQ(combo.lineEdit()->text(), "Выбрать...");
    combo.onTextChanged("");
    EXPECT_EQ(combo.model()->rowCount(), 0);
    combo.hidePopup();
}

TEST_F(MultiSelectComboBoxTest, PressesOnTheLineOpenAndCloseThePopup)
{
    MultiSelectComboBox combo;
    combo.addItems({"A", "B"});
    combo.show();
    QTest::mousePress(combo.lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(popupShown(combo));
    QTest::mousePress(combo.lineEdit(), Qt::LeftButton);
    EXPECT_FALSE(popupShown(combo));
}

TEST_F(MultiSelectComboBoxTest, ClickingARowTogglesItAndKeepsThePopupOpen)
{
    MultiSelectComboBox combo;
    combo.addItems({"A", "B", "C"});
    combo.show();
    combo.showPopup();
    QSignalSpy changed(&combo, &MultiSelectComboBox::selectionChanged);

    clickRow(combo, 1);
    EXPECT_EQ(combo.selectedItems(), QStringList{"B"});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(popupShown(combo));
    EXPECT_EQ(combo.lineEdit()->text(), "Выбрать...");

    clickRow(combo, 2);
    clickRow(combo, 1);
    EXPECT_EQ(combo.selectedItems(), QStringList{"C"});
    EXPECT_EQ(changed.count(), 3);

    // A right click toggles nothing.
    QTest::mouseClick(combo.view()->viewport(), Qt::RightButton, {},
                      combo.view()->visualRect(combo.model()->index(0, 0)).center());
    EXPECT_EQ(combo.selectedItems(), QStringList{"C"});
    combo.hidePopup();
}

TEST_F(MultiSelectComboBoxTest, DoubleClickActsAsTwoClicks)
{
    MultiSelectComboBox combo;
    combo.addItems({"A", "B"});
    combo.show();
    combo.showPopup();
    QSignalSpy changed(&combo, &MultiSelectComboBox::selectionChanged);
    // What a user's double click delivers: press, release, double click, release.
    QWidget* viewport = combo.view()->viewport();
    const QPoint row0 = combo.view()->visualRect(combo.model()->index(0, 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row0);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row0);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, row0);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(stateOf(combo, 0), Qt::Unchecked);
    EXPECT_TRUE(popupShown(combo));
    combo.hidePopup();
}

// Paints one row of the popup into a white image and tells whether anything was drawn.
bool rowLeavesMarks(MultiSelectComboBox& combo, int row)
{
    QImage image(200, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.initFrom(combo.view());
    option.rect = QRect(0, 0, 200, 30);
    option.state |= QStyle::State_Enabled;
    {
        QPainter painter(&image);
        combo.itemDelegate()->paint(&painter, option, combo.model()->index(row, 0));
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

TEST_F(MultiSelectComboBoxTest, SeparatorRowIsBlankButStillToggles)
{
    MultiSelectComboBox combo;
    combo.addItems({"Жгут", "----", "Кабель"});
    modelOf(combo)->item(1)->setData("separator", Qt::UserRole);
    // Only the exact text marks a separator.
    modelOf(combo)->item(2)->setData("Separator", Qt::UserRole);

    EXPECT_TRUE(rowLeavesMarks(combo, 0));
    EXPECT_FALSE(rowLeavesMarks(combo, 1));
    EXPECT_TRUE(rowLeavesMarks(combo, 2));

    combo.show();
    combo.showPopup();
    clickRow(combo, 1);
    EXPECT_EQ(combo.selectedItems(), QStringList{"----"});
    combo.hidePopup();
}

TEST_F(MultiSelectComboBoxTest, FilterShowsMatchingTextsUncheckedAndOpensThePopup)
{
    MultiSelectComboBox combo;
    combo.show();
    combo.addCheckableItem("Жгут А", true);
    combo.addCheckableItem("Кабель", true);
    combo.addCheckableItem("жгут Б", false);

    combo.onTextChanged("ЖГУТ");
    EXPECT_EQ(shownTexts(combo), (QStringList{"Жгут А", "жгут Б"}));
    EXPECT_TRUE(combo.selectedItems().isEmpty());
    EXPECT_TRUE(popupShown(combo));

    // The filter always starts from every text added.
    combo.onTextChanged("");
    EXPECT_EQ(shownTexts(combo), (QStringList{"Жгут А", "Кабель", "жгут Б"}));
    combo.hidePopup();
}

} // namespace
