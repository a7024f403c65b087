#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <variant>
#include <vector>

// A value in a stored layout: a number, a quoted text, a bare identifier
// (False, clBtnFace, Button1Click) or a set of identifiers ([fsBold]).
struct LayoutIdentifier {
    QString name;
    bool operator==(const LayoutIdentifier&) const = default;
};
using LayoutSet = QStringList;
using LayoutValue = std::variant<int, QString, LayoutIdentifier, LayoutSet>;

// One "Name = value" line. The readers give the value as the type the
// property needs and throw EReadError naming the line when it is another.
struct LayoutProperty {
    QString name;
    LayoutValue value;
    int line { 0 };

    int Integer() const;
    // A number from minimum to maximum.
    int IntegerIn(int minimum, int maximum) const;
    QString Text() const;
    QString Identifier() const;
    bool Boolean() const;
    LayoutSet Set() const;

    // For a value of the right type that the property still cannot take.
    [[noreturn]] void RefuseValue(const char* expected) const;
    // For a property the object being read does not have.
    [[noreturn]] void RefuseName() const;
};

// One object of a stored layout with its properties and child objects, in
// the order they are written.
struct LayoutObject {
    QString name;
    QString className;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutObject> children;
    int line { 0 };
};

// Parses the text form of a stored layout (UTF-8):
//
//   object Form1: TForm1
//     Caption = 'Form1'
//     object Button1: TButton
//       Left = 32
//     end
//   end
//
// Throws EReadError naming the line on anything it does not understand.
LayoutObject ParseFormLayout(std::span<const std::byte> text);
