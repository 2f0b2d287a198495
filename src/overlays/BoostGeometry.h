// Boost.Geometry and its R-tree, for the point and feature sets. Boost.Geometry
// still includes headers that Boost has since deprecated (through Boost.Math and
// Boost.Core); the note they print is about Boost itself, so it is silenced for
// these includes only.
#pragma once

#ifndef BOOST_ALLOW_DEPRECATED_HEADERS
#define BOOST_ALLOW_DEPRECATED_HEADERS
#define ORVISTA_ALLOWED_DEPRECATED_HEADERS
#endif
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#ifdef ORVISTA_ALLOWED_DEPRECATED_HEADERS
#undef BOOST_ALLOW_DEPRECATED_HEADERS
#undef ORVISTA_ALLOWED_DEPRECATED_HEADERS
#endif
