// The printer setup and the printed page as the program sees them, over the printing module
// that the first page setup or print loads (internal/print_module_p.h).

#include "platform/printing.h"

#include "platform/graphics.h"
#include "platform/internal/graphics_p.h"
#include "platform/internal/modules_p.h"
#include "platform/internal/print_module_p.h"
#include "platform/internal/printing_p.h"

#include <algorithm>

namespace platform {

namespace detail {

namespace {

// Returns nullptr when the printing module cannot be loaded. Every caller below takes that as
// printing being unavailable.
const PrintModule* printModule()
{
    return loadedModule<PrintModule>(kPrintModuleFile, kPrintModuleEntry);
}

// The page of a print that cannot be done: printing could not be loaded.
class UndeliveredPage : public PrintedPageImpl {
public:
    // The draw function is never called. The first call reports NotDelivered and every later call
    // reports NotStarted, so this page also prints only once.
    PrintResult print(const std::function<void(Graphics&)>&) override
    {
        if (mTried)
            return PrintResult::NotStarted;
        mTried = true;
        return PrintResult::NotDelivered;
    }

private:
    bool mTried = false;
};

} // namespace

} // namespace detail

bool PrintingAvailable()
{
    return detail::printModule() != nullptr;
}

PrinterSetup::PrinterSetup() = default;

PrinterSetup::~PrinterSetup() = default;

// The copy gets its own settings from clone(). A setup whose settings were never made copies as
// empty and makes its own on first use.
PrinterSetup::PrinterSetup(const PrinterSetup& other) : d(other.d ? other.d->clone() : nullptr) {}

PrinterSetup& PrinterSetup::operator=(const PrinterSetup& other)
{
    if (this != &other)
        d = other.d ? other.d->clone() : nullptr;
    return *this;
}

PrinterSetup::PrinterSetup(PrinterSetup&&) noexcept = default;
PrinterSetup& PrinterSetup::operator=(PrinterSetup&&) noexcept = default;

// The settings are made on first use, and d is mutable so const members can make them too. While
// printing cannot be loaded, d stays null and each call tries again.
detail::PrinterSetupImpl* PrinterSetup::impl() const
{
    if (!d) {
        if (const detail::PrintModule* module = detail::printModule())
            d = module->newSetup();
    }
    return d.get();
}

std::string PrinterSetup::setupString() const
{
    const detail::PrinterSetupImpl* settings = impl();
    return settings ? settings->setupString() : std::string();
}

void PrinterSetup::setSetupString(std::string_view text)
{
    if (detail::PrinterSetupImpl* settings = impl())
        settings->setSetupString(text);
}

bool PrinterSetup::isSetupString(std::string_view text)
{
    const detail::PrintModule* module = detail::printModule();
    return module && module->isSetupString(text);
}

// Returns 0 when there are no settings, as does height().
int32_t PrinterSetup::width() const
{
    const detail::PrinterSetupImpl* settings = impl();
    return settings ? settings->width() : 0;
}

int32_t PrinterSetup::height() const
{
    const detail::PrinterSetupImpl* settings = impl();
    return settings ? settings->height() : 0;
}

bool PrinterSetup::pageSetupDialog()
{
    detail::PrinterSetupImpl* settings = impl();
    return settings && settings->pageSetupDialog();
}

// Without settings no dialog is shown. The page returned holds an UndeliveredPage, so its first
// print() returns NotDelivered.
std::unique_ptr<PrintedPage> OpenPrinterDialog(PrinterSetup& setup, std::string_view jobName)
{
    if (detail::PrinterSetupImpl* settings = setup.impl())
        return settings->openPrinterDialog(jobName);
    return std::make_unique<PrintedPage>(std::make_unique<detail::UndeliveredPage>());
}

PrintedPage::PrintedPage(std::unique_ptr<detail::PrintedPageImpl> impl) : d(std::move(impl)) {}

PrintedPage::~PrintedPage() = default;

PrintResult PrintedPage::print(const std::function<void(Graphics&)>& draw)
{
    return d->print(draw);
}

PrintResult PrintedPage::print(const std::function<void(Graphics&)>& draw, DrawingSize size)
{
    return d->print([&draw, size](Graphics& page) {
        // If either size has no area, nothing is drawn and draw is never called, yet the page
        // still goes on to the inner print.
        if (size.width <= 0 || size.height <= 0 || page.width() <= 0 || page.height() <= 0)
            return;
        // One scale for both directions, so that nothing is stretched and every text keeps
        // its place in what surrounds it.
        const double scale = std::min(static_cast<double>(page.width()) / size.width,
                                      static_cast<double>(page.height()) / size.height);
        // For example, a 540 by 720 page and a 100 by 50 drawing give the scales 5.4 and 14.4. The
        // smaller, 5.4, wins, so the drawing fills 540 by 270.
        QPainter& painter = *page.impl().painter;
        // Given back also when the drawing throws, before the page's painter ends.
        struct SavedState {
            QPainter& p;
            explicit SavedState(QPainter& painter) : p(painter) { p.save(); }
            ~SavedState() { p.restore(); }
        } saved(painter);
        // The spare space is split evenly on both sides. In that example the drawing moves 0
        // across and (720 - 270) / 2 = 225 down.
        painter.translate((page.width() - size.width * scale) / 2,
                          (page.height() - size.height * scale) / 2);
        painter.scale(scale, scale);
        // The clip is in drawing units because it is set after scaling. IntersectClip keeps any
        // clip the page already had.
        painter.setClipRect(QRect(0, 0, size.width, size.height), Qt::IntersectClip);
        {
            // The Graphics reports the drawing's own size, and the page's grayscale setting is
            // carried over. The inner scope destroys it before SavedState restores the painter.
            auto impl = std::make_unique<detail::GraphicsImpl>(&painter, size.width, size.height);
            impl->grayscale = page.impl().grayscale;
            Graphics drawing(std::move(impl));
            draw(drawing);
        }
    });
}

} // namespace platform
