// Segments of positions, beam element axes and external element numbers.
#include "frame/geometry.h"

#include <string>
#include <vector>

#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

using kif::fixture::BeamModel;
using kif::fixture::BeamSuperelement;
using kif::fixture::StandardBeamFrame;

// Checks three lookups on the frame model: which segment of a member holds a relative position,
// the local axes of a beam element, and the external number behind an internal one. The segment
// test builds its members directly in the database, while the other two share a fixture that
// writes a small model file and opens it as file 1. Outputs start at values no correct call
// returns, so a result left alone can be told from one that was written.
class Geometry : public FrameDatabase {};

TEST_F(Geometry, SegmentOfAPosition) {
  DataSet(2);
  const int m = Member("M1", {1, 2}, {2.0f, -3.0f});
  const int empty = Member("M2", {}, {});
  struct Case {
    int member;
    float position;
    int segment;
  };
  // Member M1 counts its second length by magnitude: 2 and 3 make 5, so the segments meet at 2/5 =
  // 0.4. That position still belongs to segment 1, and 0.5 falls in segment 2.
  const Case cases[] = {
      {m, 0.00005f, 1}, {m, 0.99995f, 2},  {m, 0.4f, 1}, {m, 0.5f, 2}, {m, 1.5f, -7},  // beyond the member: untouched
      {empty, 1.0f, 0}, {empty, 0.5f, -7},
  };
  for (const Case& c : cases) {
    int seg = -7;
    FGMSEG(c.member, 1, &c.position, &seg);
    EXPECT_EQ(seg, c.segment) << c.position;
  }
  // Several positions go in one call. With two equal lengths the joint at 0.5 counts to the first
  // segment.
  const float half[3] = {0.0f, 0.5f, 1.0f};
  const int two = Member("M3", {1, 2}, {1.0f, 1.0f});
  int segs[3] = {0, 0, 0};
  FGMSEG(two, 3, half, segs);
  EXPECT_EQ(std::vector<int>(segs, segs + 3), (std::vector<int>{1, 1, 2}));
}

class ElementAxes : public FrameDatabase {
 protected:
  void SetUp() override {
    FrameDatabase::SetUp();
    StartToolkit();
    // The vector counts from 0 but elements from 1, so elements[1] is element 2, and the two
    // appended below become 6 and 7.
    BeamSuperelement b = StandardBeamFrame();
    b.unit_vectors[3] = {1, 0, 0};  // parallel to elements 1 and 2
    b.elements[1].transformation = 3;
    b.elements[4].transformation = 9;  // no such unit vector
    kif::fixture::BeamElement e = b.elements[0];
    e.external = 16;
    e.transformation = 0;
    b.elements.push_back(e);
    e.external = 17;
    e.nodes = {1, 1};  // no length
    // The same copy is pushed twice, so the transformation has to be set back from 0; otherwise
    // element 7 would fail for that reason and not for its zero length.
    e.transformation = 1;
    b.elements.push_back(e);
    WriteKin("axes", BeamModel({b}));
    OpenKin(1, "axes");
  }
};

TEST_F(ElementAxes, AxesFromNodesAndUnitVector) {
  struct Case {
    int element, status;
    std::vector<float> axes;
  };
  const std::vector<float> untouched(12, 9.0f);
  // Three unit axes follow each other, then three zeros. For element 3, (0,0,1) cross (0,-1,0)
  // gives the third axis (1,0,0).
  const Case cases[] = {
      {1, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
      {3, 0, {0, 0, 1, 0, -1, 0, 1, 0, 0, 0, 0, 0}},  // per-node transformation 2
      {2, 1, untouched},                              // unit vector along the element
      {5, -1, untouched},                             // missing unit vector
      {6, -1, untouched},                             // transformation 0
      {7, 1, untouched},                              // zero length
      {99, -1, untouched},                            // no such element
  };
  for (const Case& c : cases) {
    std::vector<float> t(12, 9.0f);
    int ierr = 5;
    FGELAX(c.element, t.data(), ierr);
    EXPECT_EQ(ierr, c.status) << c.element;
    if (c.status == 0) {
      for (int k = 0; k < 12; ++k) EXPECT_NEAR(t[static_cast<size_t>(k)], c.axes[static_cast<size_t>(k)], 1e-6) << k;
    } else {
      EXPECT_EQ(t, untouched) << c.element;
    }
  }
}

TEST_F(ElementAxes, ExternalNumbers) {
  int ext = 0, ierr = 9;
  GTEEXT(3, ext, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ext, 13);
  GTEEXT(7, ext, ierr);
  EXPECT_EQ(ext, 17);
  test_stub::ClearCaptured();
  GTEEXT(42, ext, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(ext, -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"GTEEXT: Error from KIFTOOL:"});
  // Another file under the same number: the numbers are read again.
  BeamSuperelement b = StandardBeamFrame();
  // This is element 3, which had 13 in the first file; a number kept from that file would show up
  // as 13 here.
  b.elements[2].external = 33;
  WriteKin("other", BeamModel({b}));
  OpenKin(1, "other");
  GTEEXT(3, ext, ierr);
  EXPECT_EQ(ext, 33);
}

}  // namespace
}  // namespace frm::test
