#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace gui {
class EdgeLayout;
class ImageButton;
class Picture;
namespace diet {
class FoodNameCompleter;
} // namespace diet
} // namespace gui

namespace store {
class Database;
class RowSet;
class RowSetModel;
} // namespace store

// The name of the food whose card is to be shown: written by the diet record just
// before it opens the card, and handed to the card.
extern QString lsswname;

// The diet record: numbered days, and for each day the foods eaten with their weights.
// It is the hub of the diet side: the food query and card, the analysis, the summary,
// and the recipe dialogs and browser open from here. The recipe windows work on its two
// data sets, so what they add shows at once.
class TForm8 : public QDialog {
    Q_OBJECT
public:
    TForm8(QWidget* opener, store::Database& db);
    ~TForm8() override;

private:
    // Data components.
    store::RowSet* ADOTable_t;  // the days; its current row is the current day
    store::RowSet* ADOTable_ts; // the current day's entries (foodcheck, detail of the days)

    // Controls.
    gui::Picture* Image1;      // background with the title and captions
    QTableView* DBGrid2;       // days
    QTableView* DBGrid1;       // entries
    QComboBox* ComboBox1;      // kinds
    QComboBox* ComboBox2;      // food names
    QComboBox* ComboBoxMeal;   // the meal of the next entry
    QComboBox* ComboBoxWeightBasis; // whether the weight is typed as edible raw or purchased
    QLineEdit* LabeledEdit1;   // weight
    QLabel* WeightUnitLabel;   // "(克/毫升)"
    QLabel* ConversionLabel;   // the last purchased weight converted, "市品 150 g → 可食部 87 g"
    QLabel* TotalsLabel;       // the current day's energy, protein, fat and carbohydrate
    QPushButton* xpBitBtn1;    // 存为食谱
    QPushButton* xpBitBtn2;    // 导入食谱
    QPushButton* Button2;      // 增加一天 (hidden; Image12 forwards to it)
    QPushButton* Button3;      // 删除一天 (hidden; Image13 forwards to it)
    gui::ImageButton* Image2;  // close mark
    gui::ImageButton* Image3;  // 食物成分
    gui::ImageButton* Image4;  // 快速查询
    gui::ImageButton* Image5;  // 退出
    gui::ImageButton* Image6;  // 营养分析
    gui::ImageButton* Image7;  // 食谱打印
    gui::ImageButton* Image8;  // 添加
    gui::ImageButton* Image9;  // 删除
    gui::ImageButton* Image10; // drops the kind list down
    gui::ImageButton* Image11; // drops the food-name list down
    gui::ImageButton* Image12; // 增加一天
    gui::ImageButton* Image13; // 删除一天
    gui::ImageButton* Button1; // 历史食谱
    QFrame* Panel1;            // holds Image10 over the kind box's own button
    QFrame* Panel2;            // holds Image11 over the food-name box's own button

public:
    gui::diet::FoodNameCompleter* foodNameCompleter() const { return completer_; }

    void FormCreate();
    void ComboBox1Change();
    void Button2Click(); // add a day
    void Button3Click(); // delete the current day
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();
    void Image6Click();
    void Image7Click();
    void Image8Click();
    void Image9Click();
    void Image10Click();
    void Image11Click();
    void Image12Click();
    void Image13Click();
    void Button1Click();
    void xpBitBtn1Click();
    void xpBitBtn2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Which edges each control keeps to as the window grows (the entry grid takes the room).
    std::unique_ptr<gui::EdgeLayout> edges_;
    void holdEdges();
    void fillFoodNames();
    bool commitEntryEdit(int row, const QString& field, const QString& text);
    // The checks and the write of 添加; true when the entry was stored.
    bool addEntry();
    // Enter in the weight box: adds the entry, then readies the food-name box for the next.
    void addEntryFromKeyboard();
    // After every change of the current day's entries: the totals line, the column widths,
    // and the completion's knowledge of which foods the record uses.
    void entriesChanged();
    void fitEntryColumns();
    // The meal offered when the current day changes: the last one chosen for that day in
    // this window, else the meal of the day's last entry, else 早餐.
    void offerMealOfDay();
    void rememberMeal();
    // The edible weight of the typed one; none (after telling the user) when it is typed as
    // purchased and the food has no edible portion.
    bool edibleWeightOfEntry(double* weight);
    // The line under the weight: the purchased weight typed and its edible weight.
    void showConversion();

    // The windows of the food and analysis side; each is opened by the modal rule.
    void openFoodQuery();
    void openFoodCard();
    void openAnalysis();
    void openSummary();

    store::Database& db_;
    store::RowSetModel* daysModel_;
    store::RowSetModel* entriesModel_;
    gui::diet::FoodNameCompleter* completer_ = nullptr;
    QHash<qint64, int> mealOfDay_; // day -> the meal last chosen for it
};

extern TForm8* Form8;
