// The skin test page: a 1000 x 720 page that shows the skin's pictures drawn
// the way the widgets draw them (knobs at several values, sliders, wheels,
// buttons on and off, selectors, fields, meters, the envelope and spectrum
// editors, keys), the font in its colours and modes, and the ten background
// patterns. The editor shows it until its widget panel is built, and the
// skin_test_page tool writes it to a PNG file.
#pragma once

namespace orlo {

class DrawingSurface;
class Skin;

// Draws the whole page into the surface's back buffer (at least 1000 x 720).
void drawSkinTestPage(DrawingSurface& surface, const Skin& skin);

}  // namespace orlo
