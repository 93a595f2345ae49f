/*
 * Finds the built-in layout's text resource among the embedded resources and views its bytes as
 * text, without copying them.
 */
#include "editor/built_in_layout.h"

#include "platform/resources.h"

namespace orlo {

std::string_view builtInLayoutText() {
    const auto bytes = embeddedResources().find(ResourceType::Text, kBuiltInLayoutId);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace orlo
