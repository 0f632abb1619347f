#pragma once

// GoogleTest's own customization header, read only while GoogleTest's
// sources are compiled for a cross build (cmake/cross_gtest.cmake).
//
// Streaming results to a socket (--gtest_stream_result_to) looks up host
// names. In a statically linked test program the C library warns about that
// lookup at every link, since it would need the C library's shared parts at
// run time. The tests never stream their results: the feature is left out.
#undef GTEST_CAN_STREAM_RESULTS_
