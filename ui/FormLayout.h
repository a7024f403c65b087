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

struct LayoutProperty {
    QString name;
    LayoutValue value;
    int line { 0 };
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
