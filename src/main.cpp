#include "app_metadata.h"
#include "application.h"

int main(int argc, char* argv[])
{
    // The toolkit learns who we are before the application object exists.
    pricelist::registerAppMetadata();

    pricelist::ui::StartupOptions options;
    options.applicationCreated = pricelist::applyAppIcon;
    return pricelist::ui::runApplication(argc, argv, options);
}
