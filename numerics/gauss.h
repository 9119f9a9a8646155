// Nodes and weights of Gauss quadrature rules (Golub-Welsch), optionally
// with one or two fixed nodes (Radau, Lobatto).
#pragma once

// KIND 1 Legendre, 2 Chebyshev first kind, 3 Chebyshev second kind,
// 4 Hermite, 5 Jacobi (ALPHA, BETA), 6 generalized Laguerre (ALPHA); any
// other KIND is taken as 1. KPTS 0, 1 or 2 fixed nodes from ENDPTS(1..2).
// B(N) is work space; T(N) the nodes, increasing; W(N) the weights.
void GAUSNW(int kind, int n, double alpha, double beta, int kpts, const double* endpts, double* b, double* t,
            double* w);
// Recurrence coefficients: diagonal A(1..N), off-diagonal B(1..N-1), and
// the zeroth moment of the weight function.
void GAUSCL(int kind, int n, double alpha, double beta, double* b, double* a, double& muzero);
// 1 / alpha(N) of the shifted recursion used to fix end points.
double GAUSSV(double shift, int n, const double* a, const double* b);
// Eigenvalues of the symmetric tridiagonal matrix (D diagonal, E
// off-diagonal; E(N) is used as work) into D, increasing, and the first
// components of the eigenvectors into Z. IERR 0, or L when eigenvalue L
// did not converge in 30 iterations.
void GAUSQL(int n, double* d, double* e, double* z, int& ierr);

namespace num {
// Convergence flag of the eigenvalue iteration of the calling thread's last
// GAUSNW call.
int GaussLastFlag();
}  // namespace num
