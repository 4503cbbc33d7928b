#include "EditorTestSupport.h"

#include "BinaryData.h"

#include <cstddef>
#include <string>

#if defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define QUILLBEAT_TESTS_WITH_ASAN 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__)
 #define QUILLBEAT_TESTS_WITH_ASAN 1
#endif

#if QUILLBEAT_TESTS_WITH_ASAN
 #if __has_include (<sanitizer/allocator_interface.h>)
  #include <sanitizer/allocator_interface.h>
 #else
  // GCC's sanitizer runtime has the function but ships no header that declares it.
  extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
 #endif
#else
 #include <malloc.h>
#endif

namespace
{
    /** The bytes that the program's live heap blocks hold right now. */
    std::size_t heapBytesInUse()
    {
       #if QUILLBEAT_TESTS_WITH_ASAN
        return __sanitizer_get_current_allocated_bytes();
       #else
        // Blocks inside malloc's arenas, plus the large ones that it maps on their own, such as
        // decoded pictures.
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
       #endif
    }

    using EditorLifecycle = EditorFixture;
}

TEST_F (EditorLifecycle, OpeningAndClosingTheAboutWindowLeavesNothingBehind)
{
    constexpr int cycles = 200;
    constexpr int warmUpCycles = 50;

    // JUCE's image cache lets a decoded picture go some seconds after its last user has; holding
    // both pictures here keeps them decoded in the cache at both measurements, whatever the pace
    // of the cycles. The slack covers what still grows outside the product. JUCE 7 makes an X
    // colormap for every native window it creates and never frees it, so Xlib keeps a record of
    // about 50 bytes for each of the five that a cycle creates (the About window's is remade while
    // it is set up): 40 to 60 KB over the cycles measured. Xlib's event queue keeps as many
    // entries as it once needed at its fullest, which on a busy machine has added up to 100 KB
    // more. An About window left behind costs about 5 KB a cycle, over 700 KB in all, and an
    // editor far more.
    constexpr std::size_t slackBytes = 384 * 1024;

    const auto banner = juce::ImageCache::getFromMemory (BinaryData::quillbeat_banner_png,
                                                         BinaryData::quillbeat_banner_pngSize);
    const auto aboutPicture = juce::ImageCache::getFromMemory (BinaryData::quillbeat_about_space_png,
                                                               BinaryData::quillbeat_about_space_pngSize);
    ASSERT_TRUE (banner.isValid() && aboutPicture.isValid());

    auto& desktop = juce::Desktop::getInstance();
    const auto desktopComponentsBefore = desktop.getNumComponents();
    std::size_t heapAfterWarmUp = 0;

    for (int cycle = 1; cycle <= cycles; ++cycle)
    {
        makeEditor();
        putOnDesktop();

        Access::showAboutWindow (*editor);
        auto* window = Access::aboutWindow (*editor);
        ASSERT_NE (window, nullptr) << "cycle " << cycle;
        ASSERT_TRUE (window->isOnDesktop() && window->isVisible()) << "cycle " << cycle;

        window->closeButtonPressed();
        EXPECT_FALSE (window->isVisible()) << "cycle " << cycle;

        ASSERT_TRUE (runMessageLoopUntil ([this] { return Access::aboutWindow (*editor) == nullptr; }))
            << "cycle " << cycle << ": the closed About window was never deleted";

        editor.reset();
        ASSERT_EQ (desktop.getNumComponents(), desktopComponentsBefore)
            << "cycle " << cycle << ": a window is still on the desktop";

        if (cycle == warmUpCycles)
            heapAfterWarmUp = heapBytesInUse();
    }

    const auto heapAfterLastCycle = heapBytesInUse();

    RecordProperty ("heapBytesAfterWarmUp", std::to_string (heapAfterWarmUp));
    RecordProperty ("heapBytesAfterLastCycle", std::to_string (heapAfterLastCycle));

    EXPECT_LE (heapAfterLastCycle, heapAfterWarmUp + slackBytes)
        << "the heap grew from " << heapAfterWarmUp << " bytes after " << warmUpCycles << " cycles to "
        << heapAfterLastCycle << " bytes after " << cycles;
}
