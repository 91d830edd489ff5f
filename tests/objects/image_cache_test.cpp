/*
 * Exercises an image cache that decodes pictures through the installed picture source, or from
 * disk when none is installed, and keeps them under case-insensitive names up to a capacity. The
 * fixture serves four identical 4×3 blue pictures with a red pixel, plus one entry that is not a
 * picture, and caps the cache at three. Each test counts real decodes through Decodes() to tell a
 * memory hit from a fresh load. Pinned requests (keep) are never the ones evicted. Colour-keyed
 * regions, reduced decodes and metafiles drawn at a size are each reused on a repeated request
 * without a new decode.
 */
#include "objects/image_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <QImage>

#include "objects/colors.h"
#include "picture_files.h"
#include "qt_app.h"

namespace folio {
namespace {

// A w × h picture of `fill` with a red pixel at (1, 1).
QImage Sample(int w, int h, QColor fill) {
  // RGB32 has no alpha channel, so the picture is opaque and only a colour key can give it a
  // region, unlike the ARGB picture in AlphaPicturesHaveNoRegion.
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(fill);
  // The region tests rely on this one odd pixel: keyed on the fill colour, it is the only pixel
  // left.
  img.setPixelColor(1, 1, Qt::red);
  return img;
}

::testing::AssertionResult SameArea(const QRegion& got, const QRegion& want) {
  // The regions count as equal when neither has a point outside the other, so only the covered
  // area matters, not how each region was assembled.
  if (got.subtracted(want).isEmpty() && want.subtracted(got).isEmpty())
    return ::testing::AssertionSuccess();
  // Only the bounding box is printed, which is enough to spot an offset or size error but not a
  // hole inside the box.
  return ::testing::AssertionFailure() << "region bounds " << got.boundingRect().x() << ","
                                       << got.boundingRect().y() << " " << got.boundingRect().width()
                                       << "x" << got.boundingRect().height();
}

class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    // The four pictures differ only in name, so the order of requests, not the content, decides
    // which loads recur.
    for (const char* name : {"A.PNG", "B.PNG", "C.PNG", "D.PNG"}) files_.Add(name, Sample(4, 3, Qt::blue));
    // These bytes are not a picture and drive the failed-decode path.
    files_.AddBytes("BROKEN.PNG", "not a picture");
    // Pictures added after this call still reach the cache, and later tests rely on that for
    // E.PNG, ALPHA.PNG and BIG.PNG.
    files_.Install();
    // Three is one below the four pictures, so the fourth distinct name must evict something.
    cache_.SetCapacity(3);
  }

  ImageCache cache_;
  testing::PictureFiles files_;
};

TEST_F(ImageCacheTest, ServesFromMemoryOnceAndIgnoresCase) {
  const CachedPicture p = cache_.Get({"A.PNG"});
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.image.size(), QSize(4, 3));
  EXPECT_EQ(p.image.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_FALSE(p.has_region);  // no transparent colour asked
  // The second lookup differs only in case and costs no decode, so the name is matched without
  // regard to case before the source is asked.
  EXPECT_TRUE(cache_.Get({"a.png"}).ok());  // the source knows only "A.PNG"
  EXPECT_EQ(cache_.Decodes(), 1);
}

TEST_F(ImageCacheTest, EvictsLeastRecentlyUsedIdleEntryAndGrowsWhenAllPinned) {
  cache_.Get({"A.PNG"});
  cache_.Get({"B.PNG"});
  cache_.Get({"C.PNG"});
  // The hit on A refreshes it, leaving the order B, C, A from oldest to newest, so D evicts B and
  // the size stays at three.
  cache_.Get({"A.PNG"});  // B is now the oldest
  cache_.Get({"D.PNG"});
  EXPECT_EQ(cache_.Size(), 3u);
  const int decodes = cache_.Decodes();
  cache_.Get({"A.PNG"});
  EXPECT_EQ(cache_.Decodes(), decodes);  // still cached
  cache_.Get({"B.PNG"});
  EXPECT_EQ(cache_.Decodes(), decodes + 1);  // was dropped

  cache_.Clear();
  // With keep set, every entry is pinned and none can be evicted, so the fourth request grows the
  // cache past its capacity of three instead of failing.
  for (const char* name : {"A.PNG", "B.PNG", "C.PNG", "D.PNG"}) cache_.Get({.name = name, .keep = true});
  EXPECT_EQ(cache_.Size(), 4u);  // every entry in use: past the capacity
  // Release also ignores case, and it unpins only the named entry.
  cache_.Release("a.png");
  EXPECT_FALSE(cache_.Pinned("A.PNG"));
  EXPECT_TRUE(cache_.Pinned("B.PNG"));
  files_.Add("E.PNG", Sample(2, 2, Qt::green));
  // E needs room, and A is the only unpinned entry, so A goes. The three pinned entries plus E
  // keep the size at four.
  cache_.Get({"E.PNG"});
  EXPECT_EQ(cache_.Size(), 4u);  // A, the one idle entry, made room
  const int before = cache_.Decodes();
  cache_.Get({"A.PNG"});
  EXPECT_EQ(cache_.Decodes(), before + 1);
}

TEST_F(ImageCacheTest, FailedDecodeLeavesTheCacheAsItWas) {
  cache_.Get({"A.PNG"});
  cache_.Get({"B.PNG"});
  cache_.Get({"C.PNG"});
  // Neither a decode failure nor a missing name inserts or evicts anything: afterwards all three
  // cached pictures still hit without a new decode.
  EXPECT_FALSE(cache_.Get({"BROKEN.PNG"}).ok());
  EXPECT_FALSE(cache_.Get({"MISSING.PNG"}).ok());
  EXPECT_EQ(cache_.Size(), 3u);
  const int decodes = cache_.Decodes();
  for (const char* name : {"A.PNG", "B.PNG", "C.PNG"}) cache_.Get({name});
  EXPECT_EQ(cache_.Decodes(), decodes);
}

TEST_F(ImageCacheTest, CapacityChangeEmptiesTheCache) {
  cache_.Get({"A.PNG"});
  // Setting the same capacity changes nothing, while any different value clears every entry.
  cache_.SetCapacity(3);  // unchanged: kept
  EXPECT_EQ(cache_.Size(), 1u);
  // The request of 500 is clamped to 100, and the cache is emptied all the same.
  cache_.SetCapacity(500);
  EXPECT_EQ(cache_.Capacity(), 100);
  EXPECT_EQ(cache_.Size(), 0u);
}

TEST_F(ImageCacheTest, RegionsPerColourAndSize) {
  // Blue picture, red pixel at (1, 1): keyed on blue only the red pixel stays.
  CachedPicture p = cache_.Get({.name = "A.PNG", .trans_color = 0xFF0000, .keep = true});  // BGR blue
  ASSERT_TRUE(p.has_region);
  EXPECT_TRUE(SameArea(p.region, QRegion(1, 1, 1, 1)));
  // The default colour is the bottom-left pixel (blue).
  p = cache_.Get({.name = "A.PNG", .trans_color = kWinColorDefault});
  EXPECT_TRUE(SameArea(p.region, QRegion(1, 1, 1, 1)));
  // Keyed on red: everything but (1, 1).
  p = cache_.Get({.name = "A.PNG", .trans_color = 0x0000FF});
  EXPECT_TRUE(SameArea(p.region, QRegion(0, 0, 4, 3).subtracted(QRegion(1, 1, 1, 1))));
  // Another size for the pinned entry gets its own region, built from the
  // picture resampled to that size.
  p = cache_.Get({.name = "A.PNG", .trans_color = 0xFF0000, .width = 8, .height = 6});
  EXPECT_TRUE(SameArea(p.region, QRegion(2, 2, 2, 2)));
  // At the natural size the first region comes back. All five requests together cost one decode,
  // so only the regions were recomputed.
  p = cache_.Get({.name = "A.PNG", .trans_color = 0xFF0000});
  EXPECT_TRUE(SameArea(p.region, QRegion(1, 1, 1, 1)));
  EXPECT_EQ(cache_.Decodes(), 1);
}

TEST_F(ImageCacheTest, AlphaPicturesHaveNoRegion) {
  QImage img(3, 3, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  files_.Add("ALPHA.PNG", img);
  // Even with a colour key asked for, a picture with an alpha channel reports alpha and gets no
  // region.
  const CachedPicture p = cache_.Get({.name = "ALPHA.PNG", .trans_color = kWinColorDefault});
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(p.alpha);
  EXPECT_FALSE(p.has_region);
}

TEST_F(ImageCacheTest, ReducedDecodeIsAnEntryOfItsOwn) {
  files_.Add("BIG.PNG", Sample(16, 8, Qt::blue));
  // A reduction of 4 divides each side, so 16×8 becomes 4×2. The full-size request decodes
  // separately, and the repeated reduced request hits, making two decodes in all.
  EXPECT_EQ(cache_.Get({.name = "BIG.PNG", .reduction = 4}).image.size(), QSize(4, 2));
  EXPECT_EQ(cache_.Get({"BIG.PNG"}).image.size(), QSize(16, 8));
  EXPECT_EQ(cache_.Get({.name = "BIG.PNG", .reduction = 4}).image.size(), QSize(4, 2));
  EXPECT_EQ(cache_.Decodes(), 2);
}

TEST_F(ImageCacheTest, MetafilesDrawnAfreshAtEachSize) {
  const auto bytes = ReadImageBytes(FOLIO_SOURCE_DIR "/tests/imaging/fixtures/wmf_shapes.wmf");
  ASSERT_TRUE(bytes);
  files_.AddBytes("SHAPES.WMF", *bytes);
  const QSize natural = cache_.Get({"SHAPES.WMF"}).image.size();
  ASSERT_FALSE(natural.isEmpty());
  // Three times the natural size, so a wrong size cannot pass as the natural one.
  const QSize big = natural * 3;
  ImageCache::Request at_size{.name = "SHAPES.WMF", .width = big.width(), .height = big.height(),
                              .metafile_at_size = true};
  // The second identical request hits: the rendering at this size is kept and reused.
  EXPECT_EQ(cache_.Get(at_size).image.size(), big);
  EXPECT_EQ(cache_.Get(at_size).image.size(), big);
  EXPECT_EQ(cache_.Decodes(), 2);  // natural, and once at the larger size
  // A raster picture asked so is decoded as usual.
  EXPECT_EQ(cache_.Get({.name = "A.PNG", .width = 8, .height = 6, .metafile_at_size = true}).image.size(),
            QSize(4, 3));
}

TEST_F(ImageCacheTest, InfoWithoutDecoding) {
  auto info = cache_.Info("B.PNG");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 4);
  EXPECT_EQ(info->height, 3);
  EXPECT_FALSE(info->alpha);
  EXPECT_EQ(cache_.Decodes(), 0);
  EXPECT_FALSE(cache_.Info("MISSING.PNG"));
}

TEST(ImageCacheDisk, ReloadsAFileWhoseDateChanged) {
  testing::EnsureApp();
  // Install(nullptr) leaves no picture source, so names are read from disk. It returns the
  // previous runtime, which is restored at the end.
  Runtime* own = Runtime::Install(nullptr);  // no picture source: the disk
  const std::string path = ::testing::TempDir() + "/folio_cache_date.png";
  ASSERT_TRUE(Sample(2, 2, Qt::blue).save(QString::fromStdString(path), "PNG"));
  ImageCache cache;
  EXPECT_EQ(cache.Get({path}).image.pixelColor(0, 0), QColor(Qt::blue));
  ASSERT_TRUE(Sample(2, 2, Qt::green).save(QString::fromStdString(path), "PNG"));
  // The date is moved 5 s forward so that the cache sees a changed date even when both saves fall
  // within one timestamp tick.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_EQ(cache.Get({path}).image.pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(cache.Decodes(), 2);
  // The date is unchanged since the last load, so this is a hit with no third decode.
  EXPECT_EQ(cache.Get({path}).image.pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(cache.Decodes(), 2);
  std::remove(path.c_str());
  Runtime::Install(own);
}

// Only .wmf and .emf count, in either case and after a path. A longer or shorter extension, or the
// bare word without a dot, does not count.
TEST(MetafileName, ComparesTheExtensionExactly) {
  EXPECT_TRUE(IsMetafileName("a.wmf"));
  EXPECT_TRUE(IsMetafileName("C:\\x\\B.EMF"));
  EXPECT_FALSE(IsMetafileName("a.W"));
  EXPECT_FALSE(IsMetafileName("a.MF"));
  EXPECT_FALSE(IsMetafileName("a.wmfx"));
  EXPECT_FALSE(IsMetafileName("wmf"));
}

}  // namespace
}  // namespace folio
