#pragma once

// What the profile window tells and asks the user about the form's numbers: the profile
// rules report what they found, and the words for it are all here.

#include "profile/profile_store.h"

#include <QString>

namespace gui::profile {

// The label of a field in the window: Edit4 reads 现体重, 孕前体重 or 非孕体重 by stage.
QString fieldLabel(::profile::FormField field, ::profile::Stage stage);

// The warning for a number the save cannot use; it names the field as the window labels it.
QString formProblemText(const ::profile::FormProblem& problem);

// What 保存 says when a field it needs is empty, e.g. "请输入姓名！"; the lists say 请选择.
enum class MissingField { Name, Age, Height, Stage, Activity, Weight, CurrentWeight };
QString missingFieldText(MissingField field, ::profile::Stage stage);

// What the window shows once she is saved: the index, and for a pregnancy the expected
// delivery date and the week, e.g. "体质指数 21.5　预产期 2025-10-07　孕 12 周".
QString savedFiguresText(const ::profile::ProfileSave& save);

// The question asked before a window with changes not saved closes.
QString unsavedChangesQuestion();

// The question asked before a number outside its common range is saved, e.g.
// "身高 16 厘米超出常见范围（100–250），确定保存吗？".
QString unusualValueQuestion(const ::profile::UnusualValue& unusual);

} // namespace gui::profile
