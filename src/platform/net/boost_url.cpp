// Boost.URL is a compiled library that Debian ships only as sources: they are built here, once,
// for the desktop and the browser alike.
#include <boost/url/src.hpp>
