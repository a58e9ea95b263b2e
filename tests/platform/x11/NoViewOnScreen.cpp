// For a program on the test X server without the view's own tests there, whose
// main still says whether the view would paint its own picture.
namespace kvarnel_testing {
bool gOwnSurfaceExpected = false;
}
