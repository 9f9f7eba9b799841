// The fonts text is drawn with: one primary family for every character it has, the machine's
// other fonts, as its font configuration lists them, for the rest; and a surface's current
// font.

#include "platform/internal/graphics_fonts_p.h"

#include "platform/internal/graphics_p.h"

#include <QFontDatabase>

#include <algorithm>

#include <fontconfig/fontconfig.h>

namespace platform::detail {

void loadFontConfig()
{
    // The machine's configuration, and through it the user's, as it is: every font it lists
    // can give the glyphs that the program's family lacks.
    FcInit();
}

QString fontFamily()
{
    static const QString family = [] {
        // One primary family, so that text in the scripts it covers measures the same on every
        // machine; the regular and bold faces come from fonts-dejavu-core.
        QString name;
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            if (id >= 0 && name.isEmpty()) {
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty())
                    name = families.first();
            }
        }
        return name.isEmpty() ? QString::fromLatin1(kFontFamily) : name;
    }();
    return family;
}

namespace {

// Text sizes are whole pixels.
int pixelSize(double size)
{
    return std::max(1, static_cast<int>(size + 0.5));
}

} // namespace

QFont programFont(double size, bool bold)
{
    QFont f(fontFamily());
    f.setPixelSize(pixelSize(size));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Font merging stays on: a character the family has is drawn with the family's glyph, and
    // one it lacks with the glyph of another of the machine's fonts, which the measured width
    // then includes. Without it such characters would show as empty boxes.
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

void GraphicsImpl::setTextSize(double size)
{
    if (size <= 0)
        size = 12;
    if (size != mTextSize) {
        mTextSize = size;
        mFontDirty = true;
    }
}

void GraphicsImpl::setBold(bool b)
{
    if (b != mBold) {
        mBold = b;
        mFontDirty = true;
    }
}

void GraphicsImpl::refreshFont()
{
    if (!mFontDirty)
        return;
    mFont = programFont(mTextSize, mBold);
    mMetrics.emplace(mFont);
    mLatin1Advances.fill(-1);
    mOtherAdvances.clear();
    mFontDirty = false;
}

const QFont& GraphicsImpl::font()
{
    refreshFont();
    return mFont;
}

const QFontMetricsF& GraphicsImpl::metrics()
{
    refreshFont();
    return *mMetrics;
}

const QFont& GraphicsImpl::CurrentFont::font(int, bool)
{
    return d.font();
}

int GraphicsImpl::fontPixelSize() const
{
    return pixelSize(mTextSize);
}

} // namespace platform::detail
