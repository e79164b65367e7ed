// The message bar: where each message's icon sits, what the mouse is over and how the bar
// is drawn, through the drawing layer and the interface manager.
#pragma once

#include <cstdint>
#include <string>

namespace messageglue {

float aspect();
// The mouse in GUI units.
void mouse(double& x, double& y);
uint32_t currentcolour();
void enableblend();
void setcolour(uint32_t argb);
void halvealpha();
void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);
void drawtextright(const std::string& text, float x, float y, float size);
void drawtextcentred(const std::string& text, float x, float y, float size);
void drawtext(const std::string& text, float x, float y, float size);
// Binds the icon sheet; the texts drawn between icons leave no texture bound.
void bindicons();
void beginbar();
void endbar();
std::string hovertag(int helpid);

}  // namespace messageglue
