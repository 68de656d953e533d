#include "core/app_context.hpp"

#include "core/embedded.hpp"

namespace lessora {

AppContext build_app_context(DocumentTable documents) {
    AppContext context;
    context.config = compiled_config();
    context.package = compiled_package_info();
    context.capabilities = compiled_capability_set();
    context.default_window_icon = &embedded_default_icon();
    context.documents = std::make_unique<const DocumentTable>(std::move(documents));
    return context;
}

}  // namespace lessora
