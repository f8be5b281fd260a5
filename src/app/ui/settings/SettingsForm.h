#pragma once

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

// Small builders the settings pages share: controls carry the object names of their settings keys.
namespace SettingsForm {

template <typename T> T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

inline QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* box = named<QCheckBox>(parent, name);
    box->setText(text);
    return box;
}

// A form row whose label is the field's buddy, so Alt+letter and screen readers reach the field.
inline QLabel* addRow(QFormLayout* form, QWidget* field, const char* labelName, const QString& text)
{
    auto* label = new QLabel(text, field->parentWidget());
    label->setObjectName(QLatin1String(labelName));
    label->setBuddy(field);
    form->addRow(label, field);
    return label;
}

// A check box bound to a boolean member of a settings record.
template <class Settings> struct Check
{
    const char* name;
    bool Settings::*member;
};

} // namespace SettingsForm
