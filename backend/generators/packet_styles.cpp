#include "generators/packet_styles.h"

// Placeholder until the stylesheet filling lands.
namespace vellora::generators {

std::string _packet_styles(const PacketStyleOptions&) {
  return std::string(packet_stylesheet_template());
}
std::string _font_stack(std::string_view) {
  return "\"Open Sans\", \"Segoe UI\", Arial, sans-serif";
}

}  // namespace vellora::generators
