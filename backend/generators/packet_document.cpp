/*
 * Builds the packet's HTML page: the request's detail name, escaped, serves as the page title and
 * as the text of one cover section, beneath the stylesheet that _packet_styles gives for the
 * request's theme.
 */
#include "generators/packet_document.h"

#include "generators/packet_styles.h"
#include "text/html_escape.h"

// Placeholder until the document builder lands.
namespace vellora::generators {

std::string _build_packet_html(const services::LibraryFiles&, const PacketBuildRequest& request) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" +
         text::html_escape(request.detail.name) + "</title><style>" +
         _packet_styles({.theme_id = request.theme_id}) +
         "</style></head><body><section class=\"page cover\">" +
         text::html_escape(request.detail.name) + "</section></body></html>";
}

}  // namespace vellora::generators
