// Forward declarations of game/presentation.
#pragma once

namespace game::presentation {
struct GifTexture;
class GifLoader;
class UniGifImage;
class BookPage;
class BookInfinity;
class StageFlip;
}  // namespace game::presentation
