// WidgetFactory: makes a widget of a kind from its four-character type code,
// with its default size at (0, 0). The editor builds its panel through it
// from the layout and from the design menu; the widget kinds live in their
// own library, which provides the factory.
#pragma once

#include <memory>
#include <string_view>

namespace orlo {

class Widget;
class WidgetPanel;

class WidgetFactory {
  public:
    virtual ~WidgetFactory() = default;
    // nullptr for a code no kind answers to.
    virtual std::unique_ptr<Widget> create(std::string_view code) const = 0;
    // Adds the widgets the editor makes itself, without a layout record (the
    // 8D pads), after the layout's widgets.
    virtual void addEditorWidgets(WidgetPanel& panel) const = 0;
};

}  // namespace orlo
