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
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text;
}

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
    case FormProblem::Kind::NotANumber:
        break;
    }
    return QStringLiteral("“%1”中的内容不是正确的数字，请重新输入。").arg(fieldLabel(problem.field, problem.stage));
}

QString unusualValueQuestion(const ::profile::UnusualValue& unusual) {
    if (unusual.field == FormField::LastPeriod)
        return QStringLiteral("%1 %2 晚于今天（%3），确定保存吗？")
            .arg(fieldLabel(unusual.field, unusual.stage), unusual.date.toString(QStringLiteral("yyyy-MM-dd")),
                 unusual.today.toString(QStringLiteral("yyyy-MM-dd")));
    return QStringLiteral("%1 %2 %3超出常见范围（%4–%5），确定保存吗？")
        .arg(fieldLabel(unusual.field, unusual.stage), plainNumber(unusual.value), unitOf(unusual.field))
        .arg(unusual.low)
        .arg(unusual.high);
}

} // namespace gui::profile
