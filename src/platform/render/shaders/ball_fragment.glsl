in vec2 vDisc;
in vec3 vAcross;
in vec3 vUpward;
in vec3 vToEye;
in vec3 vWorld;
in vec4 vColor;
in float vUnlit;
in float vFog;
out vec4 frag;
void main() {
    float r2 = dot(vDisc, vDisc);
    if (r2 > 1.0) discard;
    float facing = sqrt(1.0 - r2);
    vec3 n = normalize(vAcross * vDisc.x + vUpward * vDisc.y + vToEye * facing);
    // The rim reaches further in than a ball's true edge, as it did on the small meshes, whose
    // outer ring of corners spread it over the whole part; at night that keeps a limb readable.
    vec3 c = mix(Lit(vColor.rgb, n, facing * facing, vWorld), vColor.rgb, vUnlit);
    frag = vec4(mix(c, uFog, vFog), vColor.a);
}
