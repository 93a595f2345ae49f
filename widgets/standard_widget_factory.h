// StandardWidgetFactory: every widget kind of the editor by its type code.
// Codes of the layout whose kind is not built yet give a KeptRecord.
#pragma once

#include "editor/widget_factory.h"

namespace orlo {

class StandardWidgetFactory final : public WidgetFactory {
  public:
    std::unique_ptr<Widget> create(std::string_view code) const override;
    void addEditorWidgets(WidgetPanel& panel) const override;
};

}  // namespace orlo
