/*
 * Splits the input into H.264 units and feeds them in stream order to one parser and one picture
 * order counter, so that slices meet the parameter sets that came before them.
 */
#include <cstdint>

#include "framework/ve/modules/codecs/H264Poc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using AVE::H264Nalu;
    std::vector<H264Nalu> units;
    AVE::H264Parser::Split({reinterpret_cast<const char*>(data), size}, units);
    AVE::H264Parser parser;
    AVE::H264Poc counter;
    for (const H264Nalu& unit : units) {
        if (unit.type() == H264Nalu::sps) {
            parser.ParseSps(unit);
        } else if (unit.type() == H264Nalu::pps) {
            parser.ParsePps(unit);
        } else if (AVE::H264SliceHeader header;
                   parser.ParseSliceHeader(unit, header) == AVE::H264Parser::Result::ok) {
            // Reached only after a header parsed as ok, which SpsOf relies on.
            counter.Compute(parser.SpsOf(header), header);
        }
    }
    return 0;
}
