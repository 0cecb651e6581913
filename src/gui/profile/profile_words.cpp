/*
 * Builds the Chinese texts for the profile form from the enums and values passed in, keeping no
 * state and showing nothing itself. Warnings, missing-weight prompts and unusual-value questions
 * take their field names from one label function, so they agree on how a weight is called at each
 * stage. The enum switches leave one case to the return after them, which also serves as the
 * fallback for a value outside the enum.
 */
#include "gui/profile/profile_words.h"

namespace gui::profile {

using ::profile::FormField;
using ::profile::FormProblem;
using ::profile::Stage;

namespace {

// A typed (never negative) value as the user would write it: no trailing zeros, no lone
// point.
QString plainNumber(::profile::Fixed4 value) {
    QString text = QString::number(value.units() / ::profile::Fixed4::kScale);
    const qint64 fraction = value.units() % ::profile::Fixed4::kScale;
    if (fraction != 0) {
        // Padding to four digits keeps the zeros after the point: at a scale of 10000, 55.05
        // leaves a fraction of 500, which becomes "0500", is trimmed to "05" and gives "55.05".
        // The trimming stops by itself because a nonzero fraction has a nonzero digit.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text;
}

// LastPeriod has no unit and would get 千克 here; the one caller handles dates before asking for a
// unit.
QString unitOf(FormField field) {
    switch (field) {
    case FormField::Age:
        return QStringLiteral("岁");
    case FormField::Height:
        return QStringLiteral("厘米");
    case FormField::Weight:
    case FormField::CurrentWeight:
    case FormField::LastPeriod:
        break;
    }
    return QStringLiteral("千克");
}

} // namespace

QString fieldLabel(FormField field, Stage stage) {
    switch (field) {
    case FormField::Age:
        return QStringLiteral("年龄");
    case FormField::Height:
        return QStringLiteral("身高");
    case FormField::Weight:
        // Any stage other than the two tested reads 非孕体重.
        return stage == Stage::ChildbearingAge ? QStringLiteral("现体重")
               : stage == Stage::Pregnant      ? QStringLiteral("孕前体重")
                                               : QStringLiteral("非孕体重");
    case FormField::LastPeriod:
        return QStringLiteral("末次月经日期");
    case FormField::CurrentWeight:
        break;
    }
    return QStringLiteral("现体重");
}

QString formProblemText(const FormProblem& problem) {
    switch (problem.kind) {
    case FormProblem::Kind::ZeroHeight:
        return QStringLiteral("“身高”不能为 0，请输入以厘米计的身高（例如 160）。");
    case FormProblem::Kind::ZeroWeight:
        return QStringLiteral("“%1”不能为 0，请输入以千克计的体重（例如 55）。")
            .arg(fieldLabel(problem.field, problem.stage));
    case FormProblem::Kind::NotANumber:
        break;
    }
    return QStringLiteral("“%1”中的内容不是正确的数字，请重新输入。")
        .arg(fieldLabel(problem.field, problem.stage));
}

// The stage matters only for Weight: a pregnancy gives "请输入孕前体重！".
QString missingFieldText(MissingField field, Stage stage) {
    switch (field) {
    case MissingField::Name:
        return QStringLiteral("请输入姓名！");
    case MissingField::Age:
        return QStringLiteral("请输入年龄！");
    case MissingField::Height:
        return QStringLiteral("请输入身高！");
    case MissingField::Stage:
        return QStringLiteral("请选择测试阶段！");
    case MissingField::Activity:
        return QStringLiteral("请选择活动水平！");
    case MissingField::Weight:
        return QStringLiteral("请输入%1！").arg(fieldLabel(FormField::Weight, stage));
    case MissingField::CurrentWeight:
        break;
    }
    return QStringLiteral("请输入%1！").arg(fieldLabel(FormField::CurrentWeight, stage));
}

QString savedFiguresText(const ::profile::ProfileSave& save) {
    // As stored and printed, to two decimals: one decimal would show 19.79 (低) as 19.8, the
    // bound of 正常.
    QString text = QStringLiteral("体质指数 %1").arg(save.figures.bmi, 0, 'f', 2);
    // The delivery date and week are read for a pregnancy only; other stages show the index alone.
    if (save.numbers.stage == Stage::Pregnant)
        text += QStringLiteral("　预产期 %1　孕 %2 周")
                    .arg(save.figures.deliveryDate.toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(save.figures.week);
    return text;
}

QString unsavedChangesQuestion() {
    return QStringLiteral("个人信息已修改，尚未保存。是否保存？");
}

QString unusualValueQuestion(const ::profile::UnusualValue& unusual) {
    if (unusual.field == FormField::LastPeriod)
        return QStringLiteral("%1 %2 晚于今天（%3），确定保存吗？")
            .arg(fieldLabel(unusual.field, unusual.stage),
                 unusual.date.toString(QStringLiteral("yyyy-MM-dd")),
                 unusual.today.toString(QStringLiteral("yyyy-MM-dd")));
    // The three-string arg fills %1 to %3 in one pass. Each later arg replaces the lowest marker
    // left, so low must come before high to land in %4 and %5.
    return QStringLiteral("%1 %2 %3超出常见范围（%4–%5），确定保存吗？")
        .arg(fieldLabel(unusual.field, unusual.stage), plainNumber(unusual.value), unitOf(unusual.field))
        .arg(unusual.low)
        .arg(unusual.high);
}

} // namespace gui::profile
