// The exact checkers of check.h as the engine's one trust base: candidates
// made wrong after the engine's own filters have passed them must never
// come out as answers, and the joint certificate's checker must agree with
// the single one.
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "implication/engine.h"
#include "statements.h"
#include "trust/check.h"

namespace {

using imset::ci::Statement;
using namespace imset::lp;
using namespace imset::trust;
using namespace imset::implication;

using imset::testing::bit;
using imset::testing::st;

// Over four variables: 0 ⊥ 1 and 0 ⊥ 2 | 1 imply 0 ⊥ 2 and 0 ⊥ 12 among
// others, and leave most statements refuted.
const std::vector<Statement> premises{st(bit(0), bit(1)), st(bit(0), bit(2), bit(1))};

long count_fate(const Closure& closure, Closure::Fate fate) {
  return std::count(closure.fate.begin(), closure.fate.end(), fate);
}

TEST(Trust, UntamperedClosureHasBothKindsOfAnswer) {
  Engine engine(4);
  const Closure closure = engine.closure(premises);
  EXPECT_GT(count_fate(closure, Closure::Fate::implied), 0);
  EXPECT_GT(count_fate(closure, Closure::Fate::refuted), 0);
  EXPECT_EQ(count_fate(closure, Closure::Fate::undecided), 0);
}

TEST(Trust, CertificateWithABrokenIdentityIsNeverReturned) {
  Engine engine(4);
  int tampered = 0;
  engine.tamper_with_candidates([&](Proposal& candidate) {
    if (auto* certificate = std::get_if<JointCertificate>(&candidate)) {
      certificate->targets.front().coefficient += 1;
      ++tampered;
    }
  });
  const Closure closure = engine.closure(premises);
  EXPECT_GT(tampered, 0);
  EXPECT_TRUE(closure.certificates.empty());
  EXPECT_EQ(count_fate(closure, Closure::Fate::implied), 0);
  EXPECT_GT(count_fate(closure, Closure::Fate::undecided), 0);
  for (const Values& model : closure.models) EXPECT_TRUE(check_model(4, model, premises, {}));

  const Structural answer = engine.implies(premises, st(bit(0), bit(2)));
  EXPECT_EQ(answer.verdict, Verdict::undecided);
  EXPECT_TRUE(answer.certificates.empty());
  EXPECT_GT(engine.stats().unanswered_lps, 0);
}

TEST(Trust, ModelClaimingTooMuchIsNeverReturned) {
  // A true model, but said to refute a premise's part as well, on which it
  // is zero.
  Engine engine(4);
  const int premise_row = engine.ground().index(premises[0]);
  int tampered = 0;
  engine.tamper_with_candidates([&](Proposal& candidate) {
    if (auto* refutation = std::get_if<Refutation>(&candidate)) {
      refutation->positive.push_back(premise_row);
      ++tampered;
    }
  });
  const Closure closure = engine.closure(premises);
  EXPECT_GT(tampered, 0);
  EXPECT_TRUE(closure.models.empty());
  EXPECT_EQ(count_fate(closure, Closure::Fate::refuted), 0);
  EXPECT_GT(count_fate(closure, Closure::Fate::undecided), 0);
  EXPECT_GT(count_fate(closure, Closure::Fate::implied), 0);
}

TEST(Trust, ModelThatIsNotSupermodularIsNeverReturned) {
  Engine engine(4);
  int tampered = 0;
  engine.tamper_with_candidates([&](Proposal& candidate) {
    if (auto* refutation = std::get_if<Refutation>(&candidate)) {
      refutation->model.back() -= 1000;  // the whole set: some product below 0
      ++tampered;
    }
  });
  const Closure closure = engine.closure(premises);
  EXPECT_GT(tampered, 0);
  EXPECT_TRUE(closure.models.empty());
  EXPECT_EQ(count_fate(closure, Closure::Fate::refuted), 0);

  const Statement target = st(bit(1), bit(2));
  engine.tamper_with_candidates({});
  const Structural honest = engine.implies(premises, target);
  ASSERT_EQ(honest.verdict, Verdict::not_implied);
  EXPECT_TRUE(check_model(4, *honest.witness, premises, std::vector<Statement>{target}));
}

TEST(CheckJointCertificate, AgreesWithTheSingleCheckAndRejectsEachBrokenCondition) {
  Engine engine(4);
  const Closure closure = engine.closure(premises);
  ASSERT_FALSE(closure.certificates.empty());
  for (const JointCertificate& joint : closure.certificates) {
    EXPECT_TRUE(check_joint_certificate(4, joint, premises));
    for (const Term& t : joint.targets) {
      EXPECT_TRUE(check_certificate(4, joint.for_target(t.part), premises, t.part));
    }
  }
  const JointCertificate& good = closure.certificates.front();
  JointCertificate broken = good;
  broken.targets.front().coefficient += 1;  // the identity
  EXPECT_FALSE(check_joint_certificate(4, broken, premises));
  broken = good;
  broken.z.push_back(broken.targets.front());  // k = 0, the identity kept
  broken.targets.front().coefficient = 0;
  EXPECT_FALSE(check_joint_certificate(4, broken, premises));
  broken = good;
  broken.targets.push_back(Term{broken.targets.front().part, 1});  // a target twice
  broken.z.push_back(Term{broken.targets.front().part, -1});
  EXPECT_FALSE(check_joint_certificate(4, broken, premises));
  const Statement other = st(bit(2), bit(3));
  broken = good;
  broken.z.push_back(Term{other, -1});  // a z below 0, the identity kept
  broken.z.push_back(Term{other, 1});
  EXPECT_FALSE(check_joint_certificate(4, broken, premises));
  broken = good;
  broken.z.push_back(Term{other, 1});  // a y on a part that is no premise
  broken.y.push_back(Term{other, 1});
  EXPECT_FALSE(check_joint_certificate(4, broken, premises));
  EXPECT_FALSE(check_joint_certificate(4, good, std::vector<Statement>{premises[0]}));
  EXPECT_FALSE(check_joint_certificate(4, JointCertificate{}, premises));
}

// The checker reads products in machine integers when the values allow and
// in GMP past 2^60: scaled by 2^61 (which keeps every sign), each model of
// a closure, and each made not supermodular, gets the same verdict on
// every elementary statement in GMP as in machine integers.
TEST(CheckModel, MachineIntegersAndGmpGiveTheSameVerdicts) {
  Engine engine(4);
  const Closure closure = engine.closure(premises);
  ASSERT_FALSE(closure.models.empty());
  const Integer scale = Integer(1) << 61;
  int disagreements = 0;
  int accepted = 0;
  for (Values model : closure.models) {
    for (int broken = 0; broken < 2; ++broken) {
      if (broken == 1) model.back() -= 1000;
      Values scaled = model;
      for (Integer& v : scaled) v *= scale;
      ASSERT_TRUE(machine_values(model).has_value());
      ASSERT_FALSE(machine_values(scaled).has_value());
      for (int e = 0; e < engine.ground().elementary_count(); ++e) {
        const std::vector<Statement> fails{engine.ground().elementary(e)};
        const bool small = check_model(4, model, premises, fails);
        accepted += small ? 1 : 0;
        disagreements += small != check_model(4, scaled, premises, fails) ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
  EXPECT_GT(accepted, 0);
}

}  // namespace
